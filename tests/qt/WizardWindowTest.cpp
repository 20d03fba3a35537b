/*
 * Drives the wizard window by control name, as a user would, and checks what its pages show, which
 * buttons answer and what reaches the log. Tests on the WindowTest fixture read the errors, file
 * requests and opened paths from its `dialogs` object and set the answers it gives, so no box has
 * to be clicked. The other tests build a TWizardWindow with real message boxes and arm
 * WhenModalOpens before the action that opens the box, because that action does not return until
 * the box is closed. Page indexes run from 0 while the step label counts from 1. Jumping with
 * SetPageIndex reaches a page without the entry checks that Next makes.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "WindowFixture.h"
#include "app/qt/Painted.h"

namespace quorvix {
namespace {

using test::WhenModalOpens;
using test::WindowTest;

// Binary mode keeps the log's \r\n line ends as they are on disk. A file that cannot be opened
// reads as an empty string, just like an empty file.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(WindowTest, StartsOnTheWelcomePageWithStepOneAndSqlChosen) {
  EXPECT_EQ(window->windowTitle(), "Korvane Quorvix 8.0");
  EXPECT_EQ(window->size(), QSize(418, 345));
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(window->Wizard().PageIndex(), 0);
  EXPECT_EQ(Text("lblStepCount"), "Paso 1  de 3");
  EXPECT_FALSE(Enabled("BtBack"));
  EXPECT_TRUE(Enabled("BtNext"));
  EXPECT_TRUE(Enabled("BtCancel"));
  EXPECT_FALSE(Enabled("BtFinalize"));
  EXPECT_EQ(Text("dxPickEditEngine"), "SQL");
  EXPECT_EQ(Text("Label8"), "Servidor");
  EXPECT_TRUE(Shown("dxEditDataBase"));
  EXPECT_TRUE(Shown("Label7"));
  EXPECT_FALSE(Shown("pnlExecute"));
  for (const char* entry : {"dxEditUserName", "dxEditPassword", "dxEditServer", "dxEditDataBase", "btEditFileName"}) {
    EXPECT_EQ(Text(entry), "") << entry;
  }
  EXPECT_TRUE(dialogs.errors.empty());
  // The log is already there once the window has opened, before any import has run.
  EXPECT_TRUE(std::filesystem::exists(Folder() / "Quorvix.log"));
  Screenshot("1-FirstStep");
}

// A place is relative to the control's parent, so labels on different pages can share one, as
// Label1, Label2 and Label10 do at 16, 8.
struct Place {
  const char* control;
  QRect geometry;  // width or height -1: not fixed
};

// The vertical figures depend on each other: the notebook ends at 57 + 235 = 292, where the bottom
// strip starts, and 292 + 53 = 345 is the window's height. Both run panels end at the notebook's
// height, 111 + 124 and 132 + 103 both being 235. Moving one of these means moving its neighbours.
TEST_F(WindowTest, ControlsSitAtTheirPlaces) {
  const Place places[] = {
      {"Label1", {16, 8, -1, -1}},
      {"lblStepCount", {17, 32, -1, -1}},
      {"NotebookSteps", {0, 57, 418, 235}},
      {"BottomStrip", {0, 292, 418, 53}},
      {"BtBack", {107, 16, 65, 25}},
      {"BtNext", {179, 16, 78, 25}},
      {"BtCancel", {264, 16, 67, 25}},
      {"BtFinalize", {336, 16, 73, 25}},
      {"Label2", {16, 8, -1, -1}},
      {"Label3", {17, 32, -1, -1}},
      {"Label10", {16, 8, -1, -1}},
      {"Label4", {16, 24, -1, -1}},
      {"dxPickEditEngine", {174, 53, 185, -1}},
      {"dxEditUserName", {174, 77, 185, -1}},
      {"dxEditPassword", {174, 100, 185, -1}},
      {"dxEditServer", {174, 122, 185, -1}},
      {"dxEditDataBase", {174, 146, 185, -1}},
      {"Label13", {18, 185, -1, -1}},
      {"btEditFileName", {16, 200, 361, -1}},
      {"dxButton1", {384, 200, 20, 20}},
      {"Label15", {24, 28, -1, -1}},
      {"cxelCBProject", {89, 26, 224, -1}},
      {"Label14", {24, 64, -1, 21}},
      {"dbltvCategory", {88, 64, 225, -1}},
      {"pnlExecute", {0, 111, 418, 124}},
      {"Label9", {16, 16, -1, -1}},
      {"cbPreview", {88, 89, 225, 18}},
      {"cbSkipBadRows", {88, 111, 310, 18}},
      {"pnlOutcome", {0, 132, 418, 103}},
  };
  // The corner is compared for each entry, a size only where it is fixed: Label14, with width -1
  // and height 21, has its height checked and its width left to the text.
  for (const Place& place : places) {
    const QRect actual = Find(place.control).geometry();
    EXPECT_EQ(actual.topLeft(), place.geometry.topLeft()) << place.control;
    if (place.geometry.width() >= 0) {
      EXPECT_EQ(actual.width(), place.geometry.width()) << place.control;
    }
    if (place.geometry.height() >= 0) {
      EXPECT_EQ(actual.height(), place.geometry.height()) << place.control;
    }
  }
  // These captions have a common left edge; their heights on the page are not fixed here.
  for (const char* label : {"Label12", "Label5", "Label6", "Label8", "Label7"}) {
    EXPECT_EQ(Find(label).x(), 64) << label;
  }
  const char* pages[] = {"FirstStep", "SecondStep", "ThirdStep", "FinalStep"};
  for (int i = 0; i < 4; ++i) {
    // Comparing addresses ties each page to its index, so reordering the pages in the stack fails
    // here even if they all still exist.
    EXPECT_EQ(Find<QStackedWidget>("NotebookSteps").widget(i), &Find(pages[i]));
    EXPECT_EQ(Find(pages[i]).palette().color(QPalette::Window), QColor(Qt::white)) << pages[i];
  }
}

TEST_F(WindowTest, PageTwoHoldsTheEngineListAndAMaskedPassword) {
  Click("BtNext");
  ASSERT_EQ(Page(), 1);
  EXPECT_EQ(Text("lblStepCount"), "Paso 2  de 3");
  EXPECT_TRUE(Enabled("BtBack"));
  auto& engine = Find<QComboBox>("dxPickEditEngine");
  // With a list that cannot be edited, the engine's text can be nothing but one of the two items
  // below.
  EXPECT_FALSE(engine.isEditable());
  ASSERT_EQ(engine.count(), 2);
  EXPECT_EQ(engine.itemText(0), "SQL");
  EXPECT_EQ(engine.itemText(1), "ORACLE");
  EXPECT_EQ(Find<QLineEdit>("dxEditPassword").echoMode(), QLineEdit::Password);

  Type("dxEditUserName", "quorvix");
  Type("dxEditPassword", "secreto");
  Screenshot("2-SecondStep");

  // Going back must keep the entries: the user name typed on page two is still there when read
  // from page one.
  Click("BtBack");
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(Text("lblStepCount"), "Paso 1  de 3");
  EXPECT_EQ(Text("dxEditUserName"), "quorvix");
}

// Changing the engine swaps the server caption and hides the database entry with its label, but
// does not clear it: "cmdb" typed under SQL is there again after the detour through ORACLE.
TEST_F(WindowTest, OracleAsksForTheTnsAndHidesTheDatabaseUntilSqlComesBack) {
  Click("BtNext");
  Type("dxEditDataBase", "cmdb");
  ChooseEngine("ORACLE");
  EXPECT_EQ(Text("Label8"), "TNS");
  EXPECT_FALSE(Shown("dxEditDataBase"));
  EXPECT_FALSE(Shown("Label7"));

  ChooseEngine("SQL");
  EXPECT_EQ(Text("Label8"), "Servidor");
  EXPECT_TRUE(Shown("dxEditDataBase"));
  EXPECT_TRUE(Shown("Label7"));
  EXPECT_EQ(Text("dxEditDataBase"), "cmdb");
  EXPECT_TRUE(dialogs.errors.empty());
}

// One set of page-two entries and the single error it must give. `what` becomes part of the test's
// name, so it has to be unique and made of letters, digits or underscores.
struct MissingEntryCase {
  const char* what;
  const char* engine;
  const char* server;
  const char* database;
  const char* file;
  const char* error;
};

// WindowTest carries no parameter of its own; the second base is what lets TEST_P and GetParam
// work on the same fixture.
class PageTwoErrorTest : public WindowTest, public testing::WithParamInterface<MissingEntryCase> {};

// The engine is chosen after the typing, so the ORACLE cases also show that a database name
// survives being hidden. Comparing the whole error list proves that one press gives exactly one
// message, even when two entries are missing.
TEST_P(PageTwoErrorTest, MissingEntryIsShownAndThePageStays) {
  const MissingEntryCase& c = GetParam();
  Click("BtNext");
  Type("dxEditUserName", "quorvix");
  Type("dxEditServer", c.server);
  Type("dxEditDataBase", c.database);
  Type("btEditFileName", c.file);
  ChooseEngine(c.engine);
  Click("BtNext");
  EXPECT_EQ(dialogs.errors, std::vector<std::string>({c.error}));
  EXPECT_EQ(Page(), 1);
  // A refused page must not leave a connection string behind.
  EXPECT_EQ(window->Wizard().GetConnectionString(), "");
  EXPECT_EQ(Text("dxEditServer"), c.server);
  EXPECT_EQ(Text("dxEditDataBase"), c.database);
  EXPECT_EQ(Text("btEditFileName"), c.file);
  EXPECT_EQ(Text("dxEditUserName"), "quorvix");
}

// The messages are compared character by character, so the two spaces before "son" are part of the
// expected text.
constexpr const char* DatabaseAndServer = "El nombre de la base de datos y el servidor  son requeridos";
constexpr const char* FileName = "El nombre del archivo que contiene los datos para la importación es requerido";

// The cases fix the order of the checks: with both server and file missing, the server's message
// wins. Blanks count as empty, as "   " for the database shows. Under ORACLE an empty database is
// accepted, so that case goes on to complain about the file.
INSTANTIATE_TEST_SUITE_P(
    Entries, PageTwoErrorTest,
    testing::Values(MissingEntryCase{"SqlDatabaseOfBlanks", "SQL", "127.0.0.1,55439", "   ", "/tmp/libro.xls",
                                     DatabaseAndServer},
                    MissingEntryCase{"SqlServerEmpty", "SQL", "", "cmdb", "/tmp/libro.xls", DatabaseAndServer},
                    MissingEntryCase{"SqlFileEmpty", "SQL", "127.0.0.1,55439", "cmdb", "", FileName},
                    MissingEntryCase{"SqlServerAndFileEmpty", "SQL", "  ", "cmdb", "", DatabaseAndServer},
                    MissingEntryCase{"OracleTnsEmpty", "ORACLE", "", "cmdb", "/tmp/libro.xls", "El TNS es requerido"},
                    MissingEntryCase{"OracleFileEmpty", "ORACLE", "cmdb", "", "  ", FileName}),
    [](const testing::TestParamInfo<MissingEntryCase>& test) { return std::string(test.param.what); });

// What the error box of Next on page two said, in a window with real boxes, and how tall
// it was; the window with the box is saved when a screenshot is named.
struct PageTwoBox {
  QString caption;
  QString text;
  // Kept beside the line height so that the limit on the box's size can be counted in text lines
  // instead of pixels that vary with the font.
  int height = 0;
  int lineHeight = 0;
  // No page has index -1; the value is replaced once the press of Next has returned.
  int page = -1;
  std::string connection;
};

// Presses Next with the engine left at its initial SQL, answers the box with OK, and returns what
// the box said together with the wizard's state afterwards.
PageTwoBox PressNextOnPageTwo(const QString& server, const QString& database, const QString& file,
                              const QString& screenshot = {}) {
  test::Application();
  QTemporaryDir folder;
  // The window is declared after the folder and is therefore destroyed first, so it is gone before
  // its working folder is deleted.
  TWizardWindow window(TWizardEnvironment{folder.path().toStdString(), folder.path().toStdString()});
  window.show();
  window.Wizard().SetPageIndex(1);
  window.findChild<QLineEdit*>("dxEditServer")->setText(server);
  window.findChild<QLineEdit*>("dxEditDataBase")->setText(database);
  window.findChild<QLineEdit*>("btEditFileName")->setText(file);
  PageTwoBox shown;
  // Armed before the click below, which stays inside the box's own event loop until the box
  // closes. The callback runs within that call, so capturing the local `shown` by reference is
  // valid.
  WhenModalOpens([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    // The box is read and measured while it is open, since it may no longer exist once the click
    // on OK has closed it.
    shown.caption = box->windowTitle();
    shown.text = box->text();
    shown.height = box->height();
    shown.lineHeight = box->fontMetrics().lineSpacing();
    if (!screenshot.isEmpty()) test::SaveWindowWithBox(window, *box, screenshot);
    box->button(QMessageBox::Ok)->click();
  });
  QTest::mouseClick(window.findChild<QPushButton*>("BtNext"), Qt::LeftButton);
  // Read after the box has closed, so these show where the refusal left the wizard.
  shown.page = window.Wizard().PageIndex();
  shown.connection = window.Wizard().GetConnectionString();
  return shown;
}

// All three entries are empty, so the first check, for database and server, decides the text.
TEST(WindowErrorBoxTest, MissingEntryOpensTheErrorBox) {
  const PageTwoBox box = PressNextOnPageTwo({}, {}, {});
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.text, DatabaseAndServer);
  EXPECT_EQ(box.page, 1);
}

// A workbook with a column deleted is refused on page two, before any login, in a box of
// a few lines that leads with the column missing and points to "Crear plantilla…".
TEST(WindowErrorBoxTest, AWorkbookWithAColumnDeletedIsRefusedOnPageTwo) {
  // Server and database only need to be filled in to get past the entry checks; the workbook is
  // refused before they are used, as the empty connection string at the end confirms.
  const PageTwoBox box = PressNextOnPageTwo(QStringLiteral("127.0.0.1,1"), QStringLiteral("cmdb"),
                                            QStringLiteral(QUORVIX_WORKBOOKS_DIR "/deleted_column.xlsx"),
                                            QStringLiteral("2-SecondStep-column-deleted"));
  const std::string text = box.text.toStdString();
  EXPECT_NE(text.find(": falta la columna Modelo (se esperaba en F); las 32 siguientes"), std::string::npos) << text;
  EXPECT_NE(text.find("(\"Crear plantilla…\" en esta página)"), std::string::npos) << text;
  EXPECT_EQ(text.find("quorvix-import"), std::string::npos) << text;
  // The height covers the whole box, buttons included. With a line spacing of 15 pixels, for
  // example, it would have to stay below 180.
  EXPECT_LT(box.height, 12 * box.lineHeight);
  EXPECT_EQ(box.page, 1);
  EXPECT_EQ(box.connection, "");
}

// While `dialogs.file` is unset, the request counts as cancelled and the entry keeps its text. The
// cancelled request is recorded too, which is why two are expected at the end.
TEST_F(WindowTest, BrowseFillsTheFileNameAndCancellingLeavesIt) {
  Click("BtNext");
  Type("btEditFileName", "/datos/antes.xls");
  Click("dxButton1");
  EXPECT_EQ(Text("btEditFileName"), "/datos/antes.xls");

  dialogs.file = QStringLiteral("/datos/dispositivos.xlsx");
  Click("dxButton1");
  EXPECT_EQ(Text("btEditFileName"), "/datos/dispositivos.xlsx");
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  EXPECT_EQ(dialogs.fileRequests[0].first, "Excel|*.xls|Excel 2007|*.xlsx");
  EXPECT_EQ(dialogs.fileRequests[0].second, "xls");
}

TEST_F(WindowTest, ExecutePanelShowsProgressAndTheAnimation) {
  window->Wizard().SetPageIndex(2);
  ASSERT_EQ(Page(), 2);
  EXPECT_EQ(Text("Label11"), "Proceso en ejecución");
  window->SetVisible(Control::pnlExecute, true);
  window->SetProgressMax(10);
  window->SetProgressPosition(4);
  window->SetAnimating(true);
  EXPECT_TRUE(Find("pnlExecute").isVisible());
  // The running panel starts at y 111, where this check box sits, so the box has to give way while
  // the panel is up and return when it goes.
  EXPECT_FALSE(Shown("cbSkipBadRows"));
  auto& bar = Find<QProgressBar>("cxpbProcessFile");
  EXPECT_EQ(bar.maximum(), 10);
  EXPECT_EQ(bar.value(), 4);
  // The label is put together from the two progress calls: position 4 and maximum 10.
  EXPECT_EQ(Text("lblRecord"), "Registro 4 de 10");
  EXPECT_TRUE(Find<TBusyIndicator>("gifTable").IsTurning());
  Screenshot("3-ThirdStep-running");

  // A sheet without data rows leaves an empty bar rather than a busy one.
  window->SetProgressMax(0);
  window->SetProgressPosition(0);
  // Qt draws a bar whose minimum and maximum are both 0 as a moving busy bar, so a maximum of 0
  // has to be turned into some range above the minimum.
  EXPECT_GT(bar.maximum(), bar.minimum());
  EXPECT_EQ(bar.value(), 0);

  window->SetVisible(Control::pnlExecute, false);
  EXPECT_TRUE(Shown("cbSkipBadRows"));
  // Hiding the panel is enough to stop the indicator, even though animation has not been switched
  // off yet.
  EXPECT_FALSE(Find<TBusyIndicator>("gifTable").IsTurning());
  window->SetAnimating(false);
}

// The summary at the end of a run, on page three before the closing question and on the
// final page after it, with the log's path and a button for it.
TEST_F(WindowTest, TheOutcomeOfARunIsShownWithItsLog) {
  window->Wizard().SetPageIndex(2);
  TImportSummary summary;
  // The figures have to add up: 31 stored and 3 names taken make the 34 rows read, which leaves 0
  // rejected.
  summary.rowsRead = 34;
  summary.stored = 31;
  summary.namesTaken = 3;
  summary.missingProviders = 2;
  summary.missingUsers = 1;
  summary.missingCostCenters = 2;
  // Each entry gives a group, a name and the record that brought it in. Record 0 means no record
  // is shown, so "Color" appears without "(registro …)". "Acme" and "Acmé" count as different
  // names, which makes six in all.
  summary.added = {{"Campos adicionales", "Color", 0},
                   {"Estados", "En préstamo", 3},
                   {"Marcas", "Acme", 3},
                   {"Marcas", "Acmé", 5},
                   {"Ciudades", "Barranquilla", 3},
                   {"Opciones de \"Sistema operativo\"", "Linux Mint", 3}};
  window->ShowOutcome(summary, "/var/log/quorvix/Quorvix.log");
  EXPECT_TRUE(Find("pnlOutcome").isVisible());
  const QString figures = Text("lblOutcomeFigures");
  EXPECT_TRUE(figures.contains(QString::fromUtf8("(6 nombres agregados a la CMDB)"))) << figures.toStdString();
  EXPECT_TRUE(figures.contains(QString::fromUtf8(
      "<b>34</b> filas leídas: <b>31</b> guardadas, <b>3</b> ya existían, <b>0</b> rechazadas por la base de datos.")))
      << figures.toStdString();
  // The words follow the counts: 1 gives "usuario", 2 gives "proveedores".
  EXPECT_TRUE(figures.contains(
      QString::fromUtf8("No encontrados: <b>2</b> proveedores, <b>1</b> usuario, <b>2</b> centros de costos.")))
      << figures.toStdString();
  EXPECT_EQ(Text("lblOutcomeLog"), "Registro: /var/log/quorvix/Quorvix.log");
  // Where the earlier runs' logs are.
  EXPECT_TRUE(Find("lblOutcomeLog").toolTip().contains(QStringLiteral("Quorvix-AAAA-MM-DD_HHMMSS.log")));
  EXPECT_TRUE(Enabled("btOpenLog"));
  // Page three's panel sits below the run's choices; where its figures leave no room for
  // the log's line, "Abrir registro" names the log.
  const QWidget& pageThree = Find("pnlOutcome");
  if (!pageThree.findChild<QLabel*>(QStringLiteral("lblOutcomeLog"))->isVisible()) {
    const QString named = pageThree.findChild<QPushButton*>(QStringLiteral("btOpenLog"))->toolTip();
    EXPECT_TRUE(named.startsWith(QStringLiteral("Registro: /var/log/quorvix/Quorvix.log"))) << named.toStdString();
  }
  Screenshot("3-ThirdStep-outcome");

  window->SetText(Control::Label9, "La importación terminó con observaciones: 31 de 34 guardados. Revise el registro.");
  window->Wizard().SetPageIndex(3);
  // ShowOutcome is not called again: the one call on page three also supplies the final page's
  // panel.
  EXPECT_FALSE(Find("pnlOutcome").isVisible());
  EXPECT_TRUE(Find("pnlFinalOutcome").isVisible());
  // Both outcome panels have children with this name, so the search has to start from the panel
  // that is meant.
  const auto* finalLog = Find("pnlFinalOutcome").findChild<QLabel*>(QStringLiteral("lblOutcomeLog"));
  ASSERT_NE(finalLog, nullptr);
  EXPECT_TRUE(finalLog->isVisible());
  EXPECT_EQ(finalLog->text(), "Registro: /var/log/quorvix/Quorvix.log");
  // The final page has room for the list itself: a typo that made a new brand shows.
  const auto* added = Find("pnlFinalOutcome").findChild<QLabel*>(QStringLiteral("lblOutcomeAdded"));
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->isVisible());
  // The name may stand in the label or in its tooltip; the check after this one needs the tooltip
  // itself, with one entry to a line.
  EXPECT_TRUE(added->text().contains(QString::fromUtf8("Marcas: Acmé (registro 5)")) ||
              added->toolTip().contains(QString::fromUtf8("Marcas: Acmé (registro 5)")))
      << added->text().toStdString();
  EXPECT_TRUE(
      added->toolTip().contains(QString::fromUtf8("Campos adicionales: Color\nEstados: En préstamo (registro 3)")))
      << added->toolTip().toStdString();
  Screenshot("4-FinalStep-observations");

  // The next run's panel takes the summary's place.
  window->Wizard().SetPageIndex(2);
  window->SetVisible(Control::pnlExecute, true);
  // The two panels share the lower part of page three, so a new run must clear the old summary
  // away.
  EXPECT_FALSE(Find("pnlOutcome").isVisible());
  window->SetVisible(Control::pnlExecute, false);
}

// Opening and closing the window without an import leaves the last import's log where
// and as it was: the history loses nothing to it.
TEST_F(WindowTest, OpeningAndClosingWithoutARunKeepsTheLastLog) {
  // The fixture's own window is closed before its log is replaced, so nothing it still has to
  // write can end up in the prepared text.
  window.reset();
  const std::string last =
      "[14/12/26 20:30:15]  -   Proceso iniciado\r\n[14/12/26 20:31:02]  -   Proceso finalizado\r\n";
  std::ofstream(Folder() / "Quorvix.log", std::ios::binary) << last;
  Open(Folder());
  window->close();
  window.reset();
  EXPECT_EQ(ReadFile(Folder() / "Quorvix.log"), last);
  int logs = 0;
  // The comparison is made before the addition, so each .log file adds 1. A copy set aside under a
  // dated name would bring the count to 2.
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) logs += entry.path().extension() == ".log";
  EXPECT_EQ(logs, 1);
}

// A run that ended early stays on page three: its title, where it ended and what it left
// unread are shown whole in the shorter panel there, beside the figures.
TEST_F(WindowTest, AnEarlyEndIsShownWholeOnPageThree) {
  window->Wizard().SetPageIndex(2);
  const struct {
    const char* screenshot;
    TRunEnd ending;
    // The unread rows are worked out from the ending: 3000 - 657 = 2343.
    const char* says;
  } cases[] = {
      {"3-ThirdStep-stopped-early", {TRunEndKind::StoppedByUser, 657, 3000, false, {}}, "2343 filas quedaron sin leer"},
      {"3-ThirdStep-ended-by-a-cell", {TRunEndKind::Failed, 3, 34, true, {}}, "la importación habría seguido"},
  };
  for (const auto& c : cases) {
    TImportSummary summary;
    summary.rowsRead = c.ending.record;
    // The record that ended the run counts as the failed one: 3 read, 1 failed and 2 stored. In
    // the run stopped by the user all 657 are stored.
    summary.failedRows = c.ending.kind == TRunEndKind::Failed ? 1 : 0;
    summary.stored = summary.rowsRead - summary.failedRows;
    summary.ending = c.ending;
    window->ShowOutcome(summary, "/var/log/quorvix/Quorvix.log");
    const auto* figures = Find("pnlOutcome").findChild<QLabel*>(QStringLiteral("lblOutcomeFigures"));
    ASSERT_NE(figures, nullptr);
    EXPECT_TRUE(figures->isVisible());
    EXPECT_TRUE(figures->text().contains(QString::fromUtf8(c.says))) << figures->text().toStdString();
    // A wrapped label needs more height as its text grows; needing more than it has at its present
    // width would cut off the last lines.
    EXPECT_LE(figures->heightForWidth(figures->width()), figures->height()) << c.screenshot;
    // The check box ends at 111 + 18 = 129 and the panel starts at 132, so there are three pixels
    // to spare.
    EXPECT_FALSE(Find("cbSkipBadRows").geometry().intersects(Find("pnlOutcome").geometry()));
    Screenshot(c.screenshot);
  }
}

// "Abrir registro" hands the log to the desktop's viewer; when none opens, a box says so
// and names the log's path.
TEST_F(WindowTest, ALogNoViewerOpensIsNamedInABox) {
  window->Wizard().SetPageIndex(2);
  window->ShowOutcome(TImportSummary{}, "/var/log/quorvix/Quorvix.log");
  Click("btOpenLog");
  EXPECT_EQ(dialogs.opened, std::vector<QString>({"/var/log/quorvix/Quorvix.log"}));
  // The streamed part is evaluated only when the check fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();

  // From here the viewer fails to open. The attempt is still recorded, hence two paths and one
  // error.
  dialogs.viewerOpens = false;
  Click("btOpenLog");
  EXPECT_EQ(dialogs.opened.size(), 2u);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0],
            "No se pudo abrir el registro con un visor del escritorio. Ábralo desde su carpeta; "
            "el registro es:\n/var/log/quorvix/Quorvix.log");
}

// The closing question opens where it leaves the run's figures on page three readable.
TEST(WindowQuestionTest, TheClosingQuestionLeavesTheFiguresInView) {
  test::Application();
  QTemporaryDir folder;
  TWizardWindow window(TWizardEnvironment{folder.path().toStdString(), folder.path().toStdString()});
  window.show();
  window.Wizard().SetPageIndex(2);
  TImportSummary summary;
  summary.rowsRead = 650;
  summary.stored = 640;
  summary.namesTaken = 10;
  window.ShowOutcome(summary, folder.filePath("Quorvix.log").toStdString());
  const QWidget& panel = *window.findChild<QWidget*>("pnlOutcome");
  // Page coordinates are turned into screen coordinates, because the box is a window of its own
  // and its frame is measured on the screen.
  const QRect figures(panel.mapToGlobal(QPoint(0, 0)), panel.size());
  QRect box;
  WhenModalOpens([&](QWidget* modal) {
    // The frame includes the title bar, which could cover the figures as well.
    box = modal->frameGeometry();
    test::SaveWindowWithBox(window, *modal, QStringLiteral("3-ThirdStep-closing-question"));
    auto* question = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(question, nullptr);
    question->button(QMessageBox::No)->click();
  });
  EXPECT_FALSE(window.AskYesNo("Proceso finalizado. Desea cargar otro archivo?"));
  // An empty rectangle intersects nothing, so without this the next check would pass even if no
  // box had opened.
  ASSERT_FALSE(box.isEmpty());
  EXPECT_FALSE(box.intersects(figures)) << "box " << box.x() << "," << box.y() << " " << box.width() << "x"
                                        << box.height() << "; figures " << figures.y() << " to " << figures.bottom();
}

// "Solo revisar" on page three sets the kind of the next run; a preview's summary says
// what a run would store and add, and the report of a run that had none cannot be saved.
TEST_F(WindowTest, ThePreviewBoxAndItsSummary) {
  window->Wizard().SetPageIndex(2);
  auto& box = Find<QCheckBox>("cbPreview");
  EXPECT_EQ(box.text(), QString::fromUtf8("Solo revisar (no guardar nada)"));
  EXPECT_FALSE(box.isChecked());
  box.click();
  EXPECT_TRUE(window->Wizard().PreviewRequested());

  TImportSummary summary;
  summary.preview = true;
  summary.rowsRead = 4;
  summary.stored = 3;
  summary.namesTaken = 1;
  // The counts are summed over the groups: 1 + 2 gives the "3 nombres" expected below.
  summary.newCodes = {{"Marcas", 1}, {"Ciudades", 2}};
  summary.newStatuses = 1;
  summary.newFields = 2;
  summary.newOptions = 1;
  window->ShowOutcome(summary, "/var/log/quorvix/Quorvix.log");
  const QString figures = Text("lblOutcomeFigures");
  // A preview uses the conditional "se guardarían", and a single taken name takes the singular "ya
  // existe".
  EXPECT_TRUE(figures.contains(QString::fromUtf8("<b>4</b> filas leídas: <b>3</b> se guardarían, <b>1</b> ya existe.")))
      << figures.toStdString();
  EXPECT_TRUE(figures.contains(QString::fromUtf8(
      "Se agregarían: <b>3</b> nombres, <b>1</b> estado, <b>2</b> campos adicionales, <b>1</b> opción.")))
      << figures.toStdString();
  EXPECT_FALSE(Enabled("btSaveReport"));
  Screenshot("3-ThirdStep-preview");
  box.click();
  EXPECT_FALSE(window->Wizard().PreviewRequested());
}

// While the login runs, page two says where it connects and the cursor shows the wait,
// with the arrow that says the window still answers.
TEST_F(WindowTest, ConnectingIsShownUntilItIsOver) {
  Click("BtNext");
  window->ShowBusy("Conectando a 127.0.0.1,55439…");
  EXPECT_EQ(Text("lblBusy"), "Conectando a 127.0.0.1,55439…");
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
  Screenshot("2-SecondStep-connecting");
  // An empty text ends the wait. Qt stacks override cursors, so the null cursor below also proves
  // that none was left behind.
  window->ShowBusy("");
  EXPECT_EQ(Text("lblBusy"), "");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Enter presses Siguiente, Escape presses Cancelar; each page starts at its first field.
TEST_F(WindowTest, EnterLeadsOnAndEscapeCancels) {
  EXPECT_EQ(window->focusWidget(), &Find("BtNext"));
  QTest::keyClick(window.get(), Qt::Key_Return);
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(window->focusWidget(), &Find("dxPickEditEngine"));
  // A page-two check names the entry it is about; the focus goes there.
  Type("dxEditUserName", "quorvix");
  QTest::keyClick(&Find("dxEditUserName"), Qt::Key_Return);
  EXPECT_EQ(dialogs.errors, std::vector<std::string>({"El nombre de la base de datos y el servidor  son requeridos"}));
  // Database and server are both missing; the focus goes to the server, which stands higher on the
  // page.
  EXPECT_EQ(window->focusWidget(), &Find("dxEditServer"));
  EXPECT_EQ(Page(), 1);

  QTest::keyClick(&Find("dxEditServer"), Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
}

// Crear plantilla… on page two writes the blank workbook where the user says and names it
// as the workbook; cancelled, it writes nothing.
TEST_F(WindowTest, TheTemplateButtonWritesTheBlankWorkbook) {
  Click("BtNext");
  Click("btTemplate");
  // With no path set in `dialogs.saveAs` the save counts as cancelled, so there is neither a
  // message nor a file name.
  EXPECT_TRUE(dialogs.infos.empty());
  EXPECT_EQ(Text("btEditFileName"), "");

  const QString book = QString::fromStdString((Folder() / "plantilla.xlsx").string());
  dialogs.saveAs = book;
  Click("btTemplate");
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  EXPECT_TRUE(std::filesystem::exists(book.toStdString()));
  EXPECT_EQ(Text("btEditFileName"), book);
  ASSERT_EQ(dialogs.infos.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // message begins with that text.
  EXPECT_EQ(dialogs.infos[0].rfind("La plantilla quedó en " + book.toStdString(), 0), 0u) << dialogs.infos[0];

  // The dialog suggests a name: in the working folder while no workbook is named, beside
  // the workbook once one is.
  dialogs.saveAs.reset();
  Type("btEditFileName", QStringLiteral("/datos/equipos.xlsx"));
  Click("btTemplate");
  // One suggestion for each of the three clicks. The file entry was empty at the first two, the
  // written template being named only after the second; the third takes the folder of
  // /datos/equipos.xlsx.
  EXPECT_EQ(dialogs.saveSuggestions,
            std::vector<QString>({"plantilla.xlsx", "plantilla.xlsx", QStringLiteral("/datos/plantilla.xlsx")}));
}

TEST_F(WindowTest, FinalPageEnablesOnlyFinalizar) {
  window->Wizard().SetPageIndex(3);
  EXPECT_EQ(Page(), 3);
  // This is the page's text when no run has set another.
  EXPECT_EQ(Text("Label9"), "El proceso ha terminado satisfactoriamente");
  EXPECT_FALSE(Enabled("BtBack"));
  EXPECT_FALSE(Enabled("BtNext"));
  EXPECT_FALSE(Enabled("BtCancel"));
  EXPECT_TRUE(Enabled("BtFinalize"));
  Screenshot("4-FinalStep");
}

TEST_F(WindowTest, CancelAndTheCloseBoxCloseTheWindowAndItsLog) {
  const std::filesystem::path log = Folder() / "Quorvix.log";
  Click("BtCancel");
  EXPECT_FALSE(window->isVisible());
  // A message saved after closing must not reach the file; after reopening, the same call does.
  window->Wizard().SaveError("after closing");
  EXPECT_EQ(ReadFile(log).find("after closing"), std::string::npos);

  Open(Folder());
  window->Wizard().SaveError("still open");
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_NE(ReadFile(log).find("still open"), std::string::npos);
  // Closing again does not run the closing steps twice.
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(WindowTest, LogThatCannotBeMadeIsReportedAndTheWindowStillOpens) {
  const std::filesystem::path settings = Folder() / "settings";
  std::filesystem::create_directories(settings);
  // On Linux no folder can be made under /proc, not even by root, so creating the log fails on any
  // account. The temporary stream is closed at the end of this statement, so the settings are on
  // disk before the window reads them.
  std::ofstream(settings / "vskSettings.ini") << "[Path]\nLogs=/proc/quorvix-no-such-folder\n";
  Open(settings);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].back(), '.');
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Page(), 0);
  Click("BtNext");
  EXPECT_EQ(Page(), 1);
  Click("BtCancel");
  // Moving on and cancelling without a log add no further errors.
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST(WindowEventLoopTest, ErrorBoxAtStartUpLeavesTheWindowRunningUntilItCloses) {
  test::Application();
  QTemporaryDir folder;
  const std::filesystem::path settings = folder.path().toStdString();
  std::ofstream(settings / "vskSettings.ini") << "[Path]\nLogs=/proc/quorvix-no-such-folder\n";
  QString shown;
  // The box opens inside the window's constructor, so the callback has to be in place before the
  // window is declared.
  WhenModalOpens([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    shown = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  TWizardWindow window(TWizardEnvironment{settings, settings});
  EXPECT_FALSE(shown.isEmpty());
  window.show();
  bool ranInTheLoop = false;
  // The zero timer fires only once the event loop is running. Qt may quit when the last visible
  // window closes, and the box closed before the wizard was shown; the flag proves that the loop
  // outlived that. It is set before the click, which hides the window.
  QTimer::singleShot(0, &window, [&] {
    ranInTheLoop = window.isVisible();
    QTest::mouseClick(window.findChild<QPushButton*>("BtCancel"), Qt::LeftButton);
  });
  // Returns once Cancel has closed the last window.
  test::Application().exec();
  EXPECT_TRUE(ranInTheLoop);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace quorvix

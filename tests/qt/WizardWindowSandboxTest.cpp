#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "WindowFixture.h"
#include "app/qt/CategoryChooser.h"
#include "app/qt/ProjectChooser.h"
#include "db/DBManagerClass.h"
#include "support/DbSandbox.h"
#include "support/Sandbox.h"
#include "support/SilentServer.h"
#include "workbook/Workbook.h"

namespace quorvix {
namespace {

const std::string Workbooks = QUORVIX_WORKBOOKS_DIR;

QStringList Children(const QAbstractItemModel& model, const QModelIndex& parent = {}) {
  QStringList names;
  for (int row = 0; row < model.rowCount(parent); ++row) names << model.index(row, 0, parent).data().toString();
  return names;
}

// The wizard window against a fresh sandbox database, with the "SQL" engine's entries
// reaching it through the PostgreSQL driver.
class SandboxWindowTest : public test::WindowTest {
protected:
  SandboxWindowTest() {
    unsetenv("QUORVIX_ODBC_SQL");
    unsetenv("QUORVIX_ODBC_ORACLE");
    TDBManager::Release();
    // Its settings name the PostgreSQL driver for both engines and no log folder, so the
    // log stays in the test's own folder.
    Open(test::SandboxSettingsFolder());
  }
  ~SandboxWindowTest() override {
    window.reset();
    TDBManager::Release();
  }

  // Page two filled in as a user would, then Next.
  void Connect(const std::string& workbook, const QString& password = {}) {
    Click("BtNext");
    FillPageTwo(workbook, password);
    Click("BtNext");
  }

  void FillPageTwo(const std::string& workbook, const QString& password = {}) {
    const auto& s = db.Settings();
    ChooseEngine("SQL");
    Type("dxEditUserName", QString::fromStdString(s.user));
    Type("dxEditPassword", password.isEmpty() ? QString::fromStdString(s.password) : password);
    Type("dxEditServer", QString::fromStdString(" " + s.host + "," + s.port + " "));
    Type("dxEditDataBase", QString::fromStdString(db.Name()));
    Type("btEditFileName", QString::fromStdString(Workbooks + "/" + workbook));
  }

  // Where a widget is on the screen.
  QRect OnScreen(const char* name) const {
    const QWidget& widget = Find(name);
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
  }

  TProjectChooser& Projects() { return Find<TProjectChooser>("cxelCBProject"); }
  TCategoryChooser& Categories() { return Find<TCategoryChooser>("dbltvCategory"); }

  void ChooseProject(const QString& name, const QString& screenshot = {}) {
    TProjectChooser& chooser = Projects();
    const int row = chooser.findText(name);
    ASSERT_GE(row, 0) << name.toStdString();
    chooser.showPopup();
    QAbstractItemView* list = chooser.view();
    if (!screenshot.isEmpty()) Screenshot(screenshot, list->window());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
  }

  // Opens the tree, shows every branch and clicks the node.
  void ChooseCategory(const QString& name, const QString& screenshot = {}) {
    TCategoryChooser& chooser = Categories();
    chooser.showPopup();
    QTreeView& tree = *chooser.TreeView();
    tree.expandAll();
    const auto found =
        tree.model()->match(tree.model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    if (!screenshot.isEmpty()) Screenshot(screenshot, chooser.Popup());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(found.first()).center());
  }

  std::string Log() const {
    std::ifstream in(Folder() / "Quorvix.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  test::FreshDatabase db;
};

constexpr const char* ImportMore = "Proceso finalizado. Desea cargar otro archivo?";

TEST_F(SandboxWindowTest, FullPassImportsIntoTheChosenCategoryAndEndsOnTheFinalPage) {
  Connect("full.xlsx");
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  ASSERT_EQ(Page(), 2);
  EXPECT_EQ(Text("lblStepCount"), "Paso 3  de 3");
  EXPECT_EQ(Projects().RowCount(), 3);
  EXPECT_EQ(Projects().currentText(), "");

  ChooseProject("Sede Central", "3-ThirdStep-projects");
  EXPECT_EQ(window->Wizard().GetProjectId(), 1);
  const QAbstractItemModel& tree = *Categories().TreeView()->model();
  EXPECT_EQ(Children(tree), QStringList({"Hardware", "Software"}));
  EXPECT_EQ(Children(tree, tree.index(0, 0)), QStringList({"Computadores", "Impresoras"}));
  EXPECT_EQ(Children(tree, tree.index(0, 0, tree.index(0, 0))), QStringList({"Portátiles", "Servidores"}));

  ChooseCategory("Servidores", "3-ThirdStep-categories");
  EXPECT_EQ(Text("dbltvCategory"), "Servidores");
  EXPECT_EQ(Text("cxelCBProject"), "Sede Central");
  Screenshot("3-ThirdStep");

  dialogs.answers = {false};
  Click("BtNext");
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  EXPECT_EQ(dialogs.questions, std::vector<std::string>({ImportMore}));
  // The closing question leaves the run's figures in view.
  EXPECT_EQ(dialogs.questionsKeepInView, std::vector<QRect>({OnScreen("pnlOutcome")}));
  EXPECT_EQ(window->Wizard().GetCategoryId(), 13);
  EXPECT_EQ(db.Scalar("SELECT fl_int_category_id || '/' || fl_int_project_id FROM ci_configuration_item "
                      "WHERE fl_str_name = 'PORTATIL-100'"),
            "13/1");

  EXPECT_EQ(Page(), 3);
  EXPECT_EQ(Text("lblStepCount"), "Paso 3  de 3");
  EXPECT_FALSE(Enabled("BtBack"));
  EXPECT_FALSE(Enabled("BtNext"));
  EXPECT_FALSE(Enabled("BtCancel"));
  EXPECT_TRUE(Enabled("BtFinalize"));
  EXPECT_FALSE(Shown("pnlExecute"));

  Click("BtFinalize");
  EXPECT_FALSE(window->isVisible());
  // Closed, the log is complete on disk.
  const std::string log = Log();
  EXPECT_NE(log.find("Proceso iniciado"), std::string::npos);
  EXPECT_NE(log.find("El CI : PORTATIL-100 fue guardado. Registro 1"), std::string::npos);
  EXPECT_NE(log.find("Proceso finalizado"), std::string::npos);
}

// A run that leaves a row the database refused offers it to save, to correct; a run that
// leaves none does not.
TEST_F(SandboxWindowTest, TheRowsToCorrectAreOfferedAfterTheRun) {
  Connect("refused.xlsx");
  ASSERT_EQ(Page(), 2);
  ChooseProject("Sede Central");
  ChooseCategory("Portátiles");
  dialogs.answers = {false};
  Click("BtNext");
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  EXPECT_EQ(Page(), 3);
  EXPECT_TRUE(Enabled("btSaveRejected"));
  Screenshot("4-FinalStep-rows-to-correct");
}

// "Seguir con las demás filas si una tiene un error": off, the bad cell ends the run at its
// row; on, the row is set aside and the rest stored, and it is offered to correct.
TEST_F(SandboxWindowTest, TheBadRowIsSetAsideWhenTheBoxIsTicked) {
  Connect("conversion_error.xlsx");
  ASSERT_EQ(Page(), 2);
  ChooseProject("Sede Central");
  ChooseCategory("Portátiles");
  auto& box = Find<QCheckBox>("cbSkipBadRows");
  EXPECT_FALSE(box.isChecked());
  EXPECT_TRUE(box.isVisible());
  Click("BtNext");
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("mil pesos"), std::string::npos) << dialogs.errors[0];
  EXPECT_EQ(Page(), 2);
  // The outcome of the run that stopped leaves the box in view for the next one.
  ASSERT_TRUE(Find("pnlOutcome").isVisible());
  EXPECT_TRUE(box.isVisible());
  EXPECT_TRUE(box.isEnabled());
  EXPECT_FALSE(box.geometry().intersects(Find("pnlOutcome").geometry()));
  // The outcome says where the run ended and what the box would have done.
  const QString ended = Find("pnlOutcome").findChild<QLabel*>(QStringLiteral("lblOutcomeFigures"))->text();
  EXPECT_TRUE(
      ended.startsWith(QString::fromUtf8("<b>Importación terminada por un error en el registro 2&nbsp;de&nbsp;3</b><br>"
                                         "1 fila quedó sin leer. Con «Seguir con las demás filas…» marcada, "
                                         "la importación habría seguido.<br>")))
      << ended.toStdString();
  Screenshot("3-ThirdStep-ended-by-a-bad-cell");
  box.click();
  Screenshot("3-ThirdStep-skip-bad-rows");

  dialogs.errors.clear();
  dialogs.answers = {false};
  Click("BtNext");
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  EXPECT_EQ(Page(), 3);
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'PORTATIL-2%'"), "2");
  EXPECT_TRUE(Enabled("btSaveRejected"));
  EXPECT_NE(Log().find("no se guardó; la importación sigue con las demás filas"), std::string::npos) << Log();
}

// "Sí" to the closing question leads to another workbook; page three keeps the last run's
// outcome, and with it the way to save its rows to correct, until another run starts. Its
// save never writes over the workbook page two names.
TEST_F(SandboxWindowTest, TheRowsToCorrectStayOfferedAfterChoosingAnotherFile) {
  Connect("refused.xlsx");
  ASSERT_EQ(Page(), 2);
  ChooseProject("Sede Central");
  ChooseCategory("Portátiles");
  dialogs.answers = {true};
  Click("BtNext");
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  ASSERT_EQ(Page(), 1);
  const std::filesystem::path next = Folder() / "otro.xlsx";
  std::filesystem::copy_file(Workbooks + "/taken.xlsx", next);
  Type("btEditFileName", QString::fromStdString(next.string()));
  Click("BtNext");
  ASSERT_EQ(Page(), 2);
  const QWidget& outcome = Find("pnlOutcome");
  ASSERT_TRUE(outcome.isVisible());
  auto* save = outcome.findChild<QPushButton*>(QStringLiteral("btSaveRejected"));
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->isEnabled());
  Screenshot("3-ThirdStep-rows-to-correct-kept");

  const auto before = std::filesystem::last_write_time(next);
  dialogs.saveAs = QString::fromStdString(next.string());
  QTest::mouseClick(save, Qt::LeftButton);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("es el libro de Excel que se importa"), std::string::npos) << dialogs.errors[0];
  EXPECT_EQ(std::filesystem::last_write_time(next), before);

  const std::filesystem::path saved = Folder() / "por_corregir.xlsx";
  dialogs.saveAs = QString::fromStdString(saved.string());
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(Workbook::Open(saved, TextForms()).ActiveSheet().CurrentRegion().rows, 3);

  // The next run's panel takes its place.
  ChooseProject("Sede Central");
  ChooseCategory("Portátiles");
  dialogs.answers = {false};
  Click("BtNext");
  EXPECT_FALSE(outcome.findChild<QPushButton*>(QStringLiteral("btSaveRejected"))->isEnabled());
}

TEST_F(SandboxWindowTest, AnotherFileLeadsBackToPageTwoWithTheFileNameEmptied) {
  Connect("taken.xlsx");
  ASSERT_EQ(Page(), 2);
  ChooseProject("Sede Central");
  ChooseCategory("Hardware");
  dialogs.answers = {true};
  Click("BtNext");
  EXPECT_EQ(dialogs.questions, std::vector<std::string>({ImportMore}));
  EXPECT_EQ(window->Wizard().GetCategoryId(), 10);

  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Text("lblStepCount"), "Paso 2  de 3");
  EXPECT_EQ(Text("btEditFileName"), "");
  EXPECT_TRUE(Enabled("BtBack"));
  EXPECT_TRUE(Enabled("BtNext"));
  EXPECT_TRUE(Enabled("BtCancel"));
  EXPECT_EQ(Text("dxEditDataBase"), QString::fromStdString(db.Name()));
  EXPECT_NE(Text("dxEditServer"), "");

  Type("btEditFileName", QString::fromStdString(Workbooks + "/taken.xlsx"));
  Click("BtNext");
  ASSERT_EQ(Page(), 2);
  EXPECT_EQ(Text("cxelCBProject"), "");
  EXPECT_EQ(Text("dbltvCategory"), "");
  EXPECT_TRUE(Enabled("cxelCBProject"));
  EXPECT_TRUE(Enabled("dbltvCategory"));
  EXPECT_EQ(window->Wizard().GetProjectId(), 1);

  // No category chosen: refused before Back and Next are touched.
  Click("BtNext");
  EXPECT_EQ(dialogs.errors, std::vector<std::string>({"La categoría es requerida"}));
  EXPECT_EQ(Page(), 2);
  EXPECT_TRUE(Enabled("BtBack"));
  EXPECT_TRUE(Enabled("BtNext"));
}

TEST_F(SandboxWindowTest, ProjectWithoutCategoriesLeavesNothingToChoose) {
  Connect("taken.xlsx");
  ASSERT_EQ(Page(), 2);
  ChooseProject("Sede Central");
  ChooseCategory("Impresoras");
  ChooseProject("Proyecto Piloto");
  EXPECT_EQ(window->Wizard().GetProjectId(), 3);
  EXPECT_EQ(Categories().TreeView()->model()->rowCount(), 0);
  // The name chosen under the earlier project is not left behind.
  EXPECT_EQ(Text("dbltvCategory"), "");
  Click("BtNext");
  EXPECT_EQ(dialogs.errors, std::vector<std::string>({"La categoría es requerida"}));
}

TEST_F(SandboxWindowTest, FailedLoginIsShownWithoutThePasswordAndTheEntriesStay) {
  const QString wrong = QStringLiteral("no-es-la-clave");
  Connect("full.xlsx", wrong);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].find(wrong.toStdString()), std::string::npos) << dialogs.errors[0];
  EXPECT_EQ(dialogs.errors[0].back(), '.');
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Text("dxEditPassword"), wrong);
  EXPECT_EQ(Text("dxEditDataBase"), QString::fromStdString(db.Name()));
  // The run log says it too, without the password.
  const std::string log = Log();
  EXPECT_NE(log.find("]  -   No se pudo conectar con el servidor "), std::string::npos) << log;
  EXPECT_EQ(log.find(wrong.toStdString()), std::string::npos) << log;
}

// Cancelar during a run asks first; a yes stops the run after the row in hand and shows
// what it did on page three, where the next run can start.
TEST_F(SandboxWindowTest, CancelarDuringARunStopsItAndShowsTheOutcome) {
  Connect("many.xlsx");
  ASSERT_EQ(Page(), 2);
  ChooseProject("Sede Central");
  ChooseCategory("Servidores");
  // The click on Cancelar waits in the event queue until the run yields; the user is
  // asked first and says yes.
  QTimer::singleShot(0, window.get(), [this] { Click("BtCancel"); });
  dialogs.answers = {true};
  Click("BtNext");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(dialogs.questions, std::vector<std::string>({"¿Detener la importación?"}));
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  EXPECT_FALSE(window->Wizard().IsImporting());
  const int stored =
      std::stoi(db.Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'EQUIPO-%'"));
  EXPECT_GE(stored, 1);
  EXPECT_LT(stored, 650);

  EXPECT_EQ(Page(), 2);
  EXPECT_EQ(Text("lblStepCount"), "Paso 3  de 3");
  EXPECT_FALSE(Shown("pnlExecute"));
  ASSERT_TRUE(Find("pnlOutcome").isVisible());
  const QString storedWord = stored == 1 ? QStringLiteral("guardada,") : QStringLiteral("guardadas,");
  EXPECT_TRUE(Text("lblOutcomeFigures").contains(QStringLiteral("<b>%1</b> %2").arg(stored).arg(storedWord)))
      << Text("lblOutcomeFigures").toStdString();
  // How the run ended, after which record, and how many rows it left unread.
  const int handled = window->Wizard().Summary().ending.record;
  EXPECT_TRUE(
      Text("lblOutcomeFigures")
          .startsWith(QStringLiteral("<b>Importación detenida por el usuario después del registro %1&nbsp;de&nbsp;"
                                     "652</b><br>%2 filas quedaron sin leer.<br>")
                          .arg(handled)
                          .arg(652 - handled)))
      << Text("lblOutcomeFigures").toStdString();
  for (const char* control : {"BtBack", "BtNext", "BtCancel", "cxelCBProject", "dbltvCategory", "cbPreview"}) {
    EXPECT_TRUE(Enabled(control)) << control;
  }
  EXPECT_EQ(window->focusWidget(), &Find("BtNext"));
  Screenshot("3-ThirdStep-stopped");
  const std::string log = Log();
  const auto stop = log.find("Proceso detenido por el usuario, después del registro ");
  ASSERT_NE(stop, std::string::npos) << log;
  EXPECT_NE(log.find(" de 652\r\n", stop), std::string::npos) << log;
  EXPECT_EQ(log.find("Proceso finalizado"), std::string::npos);
  EXPECT_EQ(log.find("al cerrar la ventana"), std::string::npos);

  // Cancelar after the run closes the wizard, without asking.
  Click("BtCancel");
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(dialogs.questions.size(), 1u);
}

// The close box during a run still ends the program: the run stops after the row in hand
// and the window closes.
TEST_F(SandboxWindowTest, ClosingTheWindowDuringARunStopsItAndCloses) {
  Connect("many.xlsx");
  ASSERT_EQ(Page(), 2);
  ChooseProject("Sede Central");
  ChooseCategory("Servidores");
  QTimer::singleShot(0, window.get(), [this] { window->close(); });
  dialogs.answers = {true};
  Click("BtNext");
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(dialogs.questions, std::vector<std::string>({"¿Detener la importación?"}));
  // The question left the run's progress in view.
  EXPECT_EQ(dialogs.questionsKeepInView, std::vector<QRect>({OnScreen("pnlExecute")}));
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  EXPECT_FALSE(window->Wizard().IsImporting());
  const int stored = std::stoi(db.Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_int_category_id = 13"));
  EXPECT_GE(stored, 1);
  EXPECT_LT(stored, 650);
  const std::string log = Log();
  EXPECT_NE(log.find("Proceso detenido al cerrar la ventana"), std::string::npos) << log;
  EXPECT_EQ(log.find("Proceso finalizado"), std::string::npos);
}

// Cancelar while the login waits for a server that never answers leaves it at once; the
// page stays for another Next, which connects.
TEST_F(SandboxWindowTest, CancelarLeavesALoginThatDoesNotAnswer) {
  const test::SilentServer silent;
  Click("BtNext");
  FillPageTwo("full.xlsx");
  Type("dxEditServer", QString::fromStdString(silent.Server()));
  bool waited = false;
  QTimer::singleShot(0, window.get(), [&] {
    waited = !Enabled("BtNext") && !Enabled("BtBack") && Enabled("BtCancel") &&
             Text("lblBusy") == QString::fromStdString("Conectando a " + silent.Server() + "…");
    Screenshot("2-SecondStep-connecting-live");
    Click("BtCancel");
  });
  Click("BtNext");
  EXPECT_TRUE(waited);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Text("lblBusy"), "");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(Enabled("BtNext"));
  EXPECT_TRUE(Enabled("BtBack"));
  EXPECT_EQ(window->focusWidget(), &Find("BtNext"));
  EXPECT_FALSE(window->Wizard().Connected());

  FillPageTwo("full.xlsx");
  Click("BtNext");
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  EXPECT_EQ(Page(), 2);
  EXPECT_EQ(Projects().RowCount(), 3);
}

// After a preview, and after a run an error ended, the keyboard is on Siguiente, not on
// Cancelar, where a press of Space would close the wizard.
TEST_F(SandboxWindowTest, AfterAPreviewOrAnErrorTheKeyboardIsOnSiguiente) {
  // A preview of the workbook on page two, started from the keyboard.
  const auto previewFromTheKeyboard = [this] {
    ChooseProject("Sede Central");
    ChooseCategory("Portátiles");
    Find<QCheckBox>("cbPreview").click();
    Find("BtNext").setFocus();
    QTest::keyClick(&Find("BtNext"), Qt::Key_Return);
  };
  Connect("full.xlsx");
  ASSERT_EQ(Page(), 2);
  previewFromTheKeyboard();
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  EXPECT_EQ(Page(), 2);
  EXPECT_EQ(window->focusWidget(), &Find("BtNext"));
  Screenshot("3-ThirdStep-after-preview");

  Click("BtBack");
  Type("btEditFileName", QString::fromStdString(Workbooks + "/conversion_error.xlsx"));
  Click("BtNext");
  ASSERT_EQ(Page(), 2);
  previewFromTheKeyboard();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(Page(), 2);
  EXPECT_EQ(window->focusWidget(), &Find("BtNext"));
}

}  // namespace
}  // namespace quorvix

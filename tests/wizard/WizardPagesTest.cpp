// The page machine, the checks of page two and the connection, driven through the
// recording view as the window would drive them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WizardHarness.h"
#include "db/DBManagerClass.h"
#include "support/SilentServer.h"

namespace quorvix::test {
namespace {

// Expected enabled states, given by position: {false, true, true, false} means Back and Finalize
// are off while Next and Cancel are on.
struct Buttons {
  bool back, next, cancel, finalize;
};

void ExpectButtons(const RecordingView& view, Buttons expected) {
  EXPECT_EQ(view.Enabled(Control::BtBack), expected.back);
  EXPECT_EQ(view.Enabled(Control::BtNext), expected.next);
  EXPECT_EQ(view.Enabled(Control::BtCancel), expected.cancel);
  EXPECT_EQ(view.Enabled(Control::BtFinalize), expected.finalize);
}

TEST(WizardPages, StartStateAndEngineSwitching) {
  WizardHarness h;
  auto& view = h.View();
  EXPECT_EQ(h.Wizard().PageIndex(), 0);
  EXPECT_EQ(view.ShownPage(), 0);
  EXPECT_EQ(view.GetText(Control::lblStepCount), "Paso 1  de 3");
  // The first page has nothing to go back to, and Finalize is not offered before an import.
  ExpectButtons(view, {false, true, true, false});
  EXPECT_EQ(view.GetText(Control::dxPickEditEngine), "SQL");
  EXPECT_EQ(view.GetText(Control::Label8), "Servidor");
  EXPECT_TRUE(view.Visible(Control::dxEditDataBase));
  EXPECT_FALSE(h.Wizard().IsImporting());

  // The database name is typed before the switch to ORACLE hides its box, to show further down
  // that hiding a box does not clear it.
  view.Type(Control::dxEditDataBase, "cmdb");
  view.ChooseEngine("ORACLE");
  EXPECT_EQ(view.GetText(Control::Label8), "TNS");
  EXPECT_FALSE(view.Visible(Control::dxEditDataBase));
  EXPECT_FALSE(view.Visible(Control::Label7));
  view.ChooseEngine("SQL");
  EXPECT_EQ(view.GetText(Control::Label8), "Servidor");
  EXPECT_TRUE(view.Visible(Control::dxEditDataBase));
  EXPECT_TRUE(view.Visible(Control::Label7));
  EXPECT_EQ(view.GetText(Control::dxEditDataBase), "cmdb");
}

TEST(WizardPages, PageTwoChecksShowTheirMessageAndStay) {
  struct Case {
    const char* engine;
    const char* server;
    const char* database;
    const char* file;
    const char* message;
  };
  // Each row leaves out one or more required entries and names the single message expected.
  // Entries made of spaces or tabs count as missing. The third row lacks both the server and the
  // file, and shows that the server is checked first. With ORACLE a filled database name does not
  // make up for a blank TNS, and an empty one is no error, as the last row gets as far as the file
  // check.
  const Case cases[] = {
      {"SQL", "srv", " \t ", "a.xls", "El nombre de la base de datos y el servidor  son requeridos"},
      {"SQL", "", "cmdb", "a.xls", "El nombre de la base de datos y el servidor  son requeridos"},
      {"SQL", "", "cmdb", "", "El nombre de la base de datos y el servidor  son requeridos"},
      {"ORACLE", " ", "cmdb", "a.xls", "El TNS es requerido"},
      {"SQL", "srv", "cmdb", "  ", "El nombre del archivo que contiene los datos para la importación es requerido"},
      {"ORACLE", "tns", "", "", "El nombre del archivo que contiene los datos para la importación es requerido"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.engine) + " server=" + c.server + " db=" + c.database);
    WizardHarness h;
    auto& view = h.View();
    // From page one, Next leads to page two, where the entries are typed; the second click below
    // is the one that runs the checks.
    h.Wizard().BtNextClick();
    view.ChooseEngine(c.engine);
    view.Type(Control::dxEditServer, c.server);
    view.Type(Control::dxEditDataBase, c.database);
    view.Type(Control::btEditFileName, c.file);
    h.Wizard().BtNextClick();
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0], c.message);
    EXPECT_EQ(h.Wizard().PageIndex(), 1);
    // An empty string shows that the check stopped the step before any connection string was
    // built.
    EXPECT_EQ(h.Wizard().GetConnectionString(), "");
    // What the user typed, blanks included, must still be in the box after the refusal.
    EXPECT_EQ(view.GetText(Control::dxEditServer), c.server);
  }
}

// A workbook whose columns the import could not place, or a file that is no workbook, is
// refused on page two before any login, as the command line refuses it; the window's
// user is pointed to the template button of that page.
TEST(WizardPages, PageTwoRefusesAWorkbookItCouldNotImportBeforeConnecting) {
  const auto notAWorkbook =
      std::filesystem::temp_directory_path() / ("quorvix_notas_" + std::to_string(::getpid()) + ".xlsx");
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // wizard opens the file.
  std::ofstream(notAWorkbook) << "notas";
  // Pairs a file with the pieces its error must contain. Only pieces are compared, so the wording
  // around them may change without breaking the test.
  const struct {
    std::string file;
    std::vector<std::string> said;
  } cases[] = {
      {WizardHarness::WorkbookPath("deleted_column.xlsx"),
       {"No se puede leer el libro", "falta la columna Modelo (se esperaba en F); las 32 siguientes están corridas",
        "Ponga en la fila 1 los encabezados de la plantilla (\"Crear plantilla…\" en esta página)"}},
      {notAWorkbook.string(), {"no es un libro de Excel (.xls o .xlsx)."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WizardHarness page;
    page.Wizard().BtNextClick();
    page.View().ChooseEngine("SQL");
    // This address stands for a server that need not exist: the refusal has to come first, which
    // the single error and the empty connection string confirm.
    page.View().Type(Control::dxEditServer, "127.0.0.1,1");
    page.View().Type(Control::dxEditDataBase, "cmdb");
    page.View().Type(Control::btEditFileName, c.file);
    page.ClickNext();
    ASSERT_EQ(page.View().errors.size(), 1u);
    for (const auto& part : c.said)
      EXPECT_NE(page.View().errors[0].find(part), std::string::npos) << page.View().errors[0];
    EXPECT_EQ(page.Wizard().PageIndex(), 1);
    EXPECT_EQ(page.Wizard().GetConnectionString(), "");
    // The keyboard goes to the file box, the entry the user has to correct.
    EXPECT_EQ(page.View().focused, Control::btEditFileName);
  }
  std::filesystem::remove(notAWorkbook);
}

TEST(WizardPages, ConnectionStringsCarryTrimmedEntriesAndQuoteSeparators) {
  // Connect types the user name with a space on each side, so the exact comparisons below fail if
  // trimming is lost. Both engines reach the same sandbox, but the SQL form gives the server as
  // host,port with the database as a setting of its own, while the ORACLE form joins host, port
  // and database with colons.
  for (const char* engine : {"SQL", "ORACLE"}) {
    SCOPED_TRACE(engine);
    WizardHarness h;
    h.Connect(engine);
    const auto& s = h.Db().Settings();
    if (std::string(engine) == "SQL") {
      EXPECT_EQ(h.Wizard().GetConnectionString(),
                "User ID=" + s.user + ";Password=" + s.password + ";Data Source=" + s.host + "," + s.port +
                    ";Initial Catalog=" + h.Db().Name() + ";Persist Security Info=True");
    } else {
      EXPECT_EQ(h.Wizard().GetConnectionString(),
                s.user + "/" + s.password + "@" + s.host + ":" + s.port + ":" + h.Db().Name());
    }
    EXPECT_EQ(h.View().GetText(Control::lblStepCount), "Paso 3  de 3");
    EXPECT_EQ(h.View().ShownProjects().size(), 3u);
  }

  // A password holding the forms' separators cannot add settings to the string.
  WizardHarness h;
  // No server has to answer for this part: the string can be read after the click even though the
  // page had only a loopback address to try. The braces keep the semicolon inside the password, so
  // the only catalogue setting outside them is cmdb.
  h.Wizard().BtNextClick();
  h.View().Type(Control::dxEditUserName, "quorvix");
  h.View().Type(Control::dxEditPassword, "x;Initial Catalog=postgres");
  h.View().Type(Control::dxEditServer, "127.0.0.1,1");
  h.View().Type(Control::dxEditDataBase, "cmdb");
  h.View().Type(Control::btEditFileName, WizardHarness::WorkbookPath("full.xlsx"));
  h.ClickNext();
  EXPECT_EQ(h.Wizard().GetConnectionString(),
            "User ID=quorvix;Password={x;Initial Catalog=postgres};Data Source=127.0.0.1,1;"
            "Initial Catalog=cmdb;Persist Security Info=True");
}

TEST(WizardPages, AFailedConnectionIsShownAndThePageStays) {
  WizardHarness h;
  auto& view = h.View();
  h.Wizard().BtNextClick();
  view.ChooseEngine("ORACLE");
  // An empty user passes the checks of page two, so the click gets as far as the login itself.
  view.Type(Control::dxEditUserName, "");
  view.Type(Control::dxEditPassword, "secreto");
  view.Type(Control::dxEditServer, "127.0.0.1:1:cmdb");
  view.Type(Control::btEditFileName, WizardHarness::WorkbookPath("full.xlsx"));
  h.ClickNext();
  ASSERT_EQ(view.errors.size(), 1u);
  // The text shown has to end as a full sentence, whatever the driver reports.
  EXPECT_EQ(view.errors[0].back(), '.');
  // The password was part of the connection string, and must not come out in the message on
  // screen.
  EXPECT_EQ(view.errors[0].find("secreto"), std::string::npos);
  EXPECT_EQ(h.Wizard().PageIndex(), 1);
  // The password stays in its box, so that a second try needs no retyping.
  EXPECT_EQ(view.GetText(Control::dxEditPassword), "secreto");
  // Closed, the box leaves the keyboard on Next, for another try.
  EXPECT_EQ(view.focused, Control::BtNext);
}

// A server that takes the connection and never answers: after the login timeout the page
// says which server did not answer, and stays.
TEST(WizardPages, AServerThatDoesNotAnswerIsNamedAfterTheTimeout) {
  // Declared before the harness, so it is destroyed after it and outlives any login still waiting
  // on it.
  const SilentServer silent;
  const std::string server = silent.Server();

  WizardHarness h;
  // This has to follow the harness, whose constructor releases the manager; a timeout set earlier
  // would go to the released one. One second keeps the test short and gives the singular
  // \"segundo\" in the message.
  TDBManager::Instance().SetLoginTimeout(1);
  auto& view = h.View();
  h.Wizard().BtNextClick();
  view.Type(Control::dxEditUserName, "quorvix");
  view.Type(Control::dxEditPassword, "secreto");
  view.Type(Control::dxEditServer, server);
  view.Type(Control::dxEditDataBase, "cmdb");
  view.Type(Control::btEditFileName, WizardHarness::WorkbookPath("full.xlsx"));
  h.ClickNext();
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_EQ(view.errors[0], "El servidor " + server +
                                " no respondió en 1 segundo; compruebe el nombre y el puerto, y que el servidor "
                                "esté en marcha.");
  EXPECT_EQ(h.Wizard().PageIndex(), 1);
  // The wait is shown while it lasts, and over when the error comes.
  EXPECT_EQ(view.busyTexts, std::vector<std::string>({"Conectando a " + server + "…", ""}));
}

// Page two filled in for a server that takes the connection and never answers.
void FillForSilentServer(WizardHarness& h, const SilentServer& silent) {
  // The engine is left as the wizard starts with it, SQL, which is why the server and the database
  // go into separate boxes.
  h.Wizard().BtNextClick();
  h.View().Type(Control::dxEditUserName, "quorvix");
  h.View().Type(Control::dxEditPassword, "secreto");
  h.View().Type(Control::dxEditServer, silent.Server());
  h.View().Type(Control::dxEditDataBase, "cmdb");
  h.View().Type(Control::btEditFileName, WizardHarness::WorkbookPath("full.xlsx"));
}

// Cancelar while the login waits (up to the default 15 seconds here) leaves it at once:
// page two stays without an error, ready for Next, and the next login connects.
TEST(WizardPages, CancelarLeavesALoginThatDoesNotAnswer) {
  const SilentServer silent;
  WizardHarness h;
  auto& view = h.View();
  FillForSilentServer(h, silent);
  // Zero means not cancelled yet; afterwards it holds the number of the yield in which Cancel was
  // clicked.
  int cancelledAt = 0;
  // The hook runs inside ClickNext below, while the login is still waiting, and so plays the part
  // of a user at the live window.
  view.onYield = [&] {
    // Only the first yield clicks Cancel. A further yield must change nothing here, so that the
    // count compared below can reveal it.
    if (cancelledAt > 0) return;
    // The window stays live while it waits, with Back and Next out of reach.
    EXPECT_FALSE(view.Enabled(Control::BtNext));
    EXPECT_FALSE(view.Enabled(Control::BtBack));
    EXPECT_TRUE(view.Enabled(Control::BtCancel));
    cancelledAt = view.yields;
    h.Wizard().BtCancelClick();
  };
  h.ClickNext();
  view.onYield = nullptr;
  EXPECT_TRUE(view.errors.empty()) << view.errors.front();
  // Equal counts mean that the login did not yield again after Cancel, so it was left in that same
  // turn and not at the timeout.
  EXPECT_EQ(view.yields, cancelledAt);
  // During a login Cancel ends the login only; the window stays open.
  EXPECT_FALSE(view.windowClosed);
  EXPECT_EQ(h.Wizard().PageIndex(), 1);
  EXPECT_FALSE(h.Wizard().Connected());
  EXPECT_EQ(view.busyTexts, std::vector<std::string>({"Conectando a " + silent.Server() + "…", ""}));
  ExpectButtons(view, {true, true, true, false});
  EXPECT_EQ(view.focused, Control::BtNext);

  // The workbook typed for the silent server is still in its box, so only the login entries are
  // replaced before trying again.
  const auto& s = h.Db().Settings();
  view.Type(Control::dxEditUserName, s.user);
  view.Type(Control::dxEditPassword, s.password);
  view.Type(Control::dxEditServer, s.host + "," + s.port);
  view.Type(Control::dxEditDataBase, h.Db().Name());
  h.ClickNext();
  EXPECT_TRUE(view.errors.empty()) << view.errors.front();
  EXPECT_EQ(h.Wizard().PageIndex(), 2);
  EXPECT_TRUE(h.Wizard().Connected());
  EXPECT_EQ(h.View().ShownProjects().size(), 3u);
}

// Closing the window while the login waits leaves the login too.
TEST(WizardPages, ClosingTheWindowLeavesTheLogin) {
  const SilentServer silent;
  WizardHarness h;
  auto& view = h.View();
  FillForSilentServer(h, silent);
  // The window is closed from within the wait, at the first yield.
  view.onYield = [&] { view.CloseWindow(); };
  h.ClickNext();
  EXPECT_TRUE(view.windowClosed);
  EXPECT_TRUE(view.errors.empty()) << view.errors.front();
  EXPECT_FALSE(h.Wizard().Connected());
  // A single yield shows that the wait ended with the closing and did not run on to the timeout.
  EXPECT_EQ(view.yields, 1);
}

TEST(WizardPages, BackNextCategoryCheckAndFileDialog) {
  WizardHarness h;
  auto& view = h.View();
  h.Connect("SQL");
  ExpectButtons(view, {true, true, true, false});

  // No category has been chosen since connecting, so Next is refused and page three stays with the
  // same buttons.
  h.ClickNext();
  EXPECT_EQ(view.errors.back(), "La categoría es requerida");
  EXPECT_EQ(h.Wizard().PageIndex(), 2);
  ExpectButtons(view, {true, true, true, false});

  h.Wizard().BtBackClick();
  EXPECT_EQ(h.Wizard().PageIndex(), 1);
  EXPECT_EQ(view.GetText(Control::lblStepCount), "Paso 2  de 3");
  // The bare pointer is kept only to be compared; it must not be used once the wizard has
  // connected again.
  auto* firstConnection = TDBManager::Instance().GetConnection().get();
  h.ClickNext();
  EXPECT_EQ(h.Wizard().PageIndex(), 2);
  // Next on page two logs in anew even when no entry has changed, and the project list is loaded
  // again with it.
  EXPECT_NE(TDBManager::Instance().GetConnection().get(), firstConnection);
  EXPECT_EQ(h.View().ShownProjects().size(), 3u);

  h.Wizard().BtBackClick();
  // An empty answer is a dialog closed without a choice, which must leave the earlier path in the
  // box.
  view.fileDialogAnswer.reset();
  h.Wizard().dxButton1Click();
  EXPECT_EQ(view.GetText(Control::btEditFileName), WizardHarness::WorkbookPath("full.xlsx"));
  view.fileDialogAnswer = "/datos/otro.xls";
  h.Wizard().dxButton1Click();
  EXPECT_EQ(view.GetText(Control::btEditFileName), "/datos/otro.xls");
  // The filter offers .xls first and .xlsx second, as pairs of a label and a pattern.
  EXPECT_EQ(view.fileDialogFilters.front(), "Excel|*.xls|Excel 2007|*.xlsx");
}

TEST(WizardPages, ProjectChoiceLoadsItsCategoryTree) {
  WizardHarness h;
  h.Connect("SQL");
  // Choose takes ids and looks up their places in the lists, so the test does not depend on the
  // order of the rows.
  h.Choose(1, 12);
  EXPECT_EQ(h.Wizard().GetProjectId(), 1);
  EXPECT_EQ(h.View().ShownCategories().size(), 7u);
  EXPECT_EQ(h.View().GetText(Control::dbltvCategory), "Portátiles");

  // The tree of project 1 was showing until now, so an empty list proves that changing projects
  // clears it.
  h.Choose(3, -1);  // a project without categories
  EXPECT_TRUE(h.View().ShownCategories().empty());
}

}  // namespace
}  // namespace quorvix::test

// The import run's edges: names taken, a sheet without rows, a run ended by a bad cell,
// the closing question, closing the window or Cancelar mid-run, a name taken between the
// check and the store, and the reconnections on Oracle.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>

#include "WizardHarness.h"
#include "db/DBManagerClass.h"

namespace quorvix::test {
namespace {

using Lines = std::vector<std::string>;

TEST(ImportEdges, AllNamesTakenStoresNothing) {
  WizardHarness h;
  h.Connect("SQL", "taken.xlsx");
  h.Choose(1, 12);
  const auto before = h.Db().Scalar("SELECT count(*) FROM ci_configuration_item");
  h.RunImport(false);
  EXPECT_EQ(h.Wizard().Summary().namesTaken, 3);
  EXPECT_EQ(h.Db().Scalar("SELECT count(*) FROM ci_configuration_item"), before);
  EXPECT_EQ(h.CloseAndReadLog(),
            (Lines{"Proceso iniciado", "Fechas escritas como texto leídas en el orden día/mes/año (DMA)",
                   "Error CI : LAPTOP-001 , ya existe en la BD. Registro 1",
                   "Error CI : SRV-001 , ya existe en la BD. Registro 2",
                   "Error CI : laptop-001 , ya existe en la BD. Registro 3", "Proceso finalizado"}));
}

TEST(ImportEdges, AStoreTheDatabaseRefusesIsLoggedWithItsMessage) {
  WizardHarness h;
  h.Connect("SQL", "refused.xlsx");
  h.Choose(1, 12);
  h.RunImport(false);
  const auto& summary = h.Wizard().Summary();
  EXPECT_EQ(summary.stored, 2);
  EXPECT_EQ(summary.refused, 1);
  EXPECT_EQ(summary.failedRows, 0);
  EXPECT_EQ(h.CloseAndReadLog(),
            (Lines{"Proceso iniciado", "Fechas escritas como texto leídas en el orden día/mes/año (DMA)",
                   "El CI : PORTATIL-600 fue guardado. Registro 1",
                   "Error CI :  , la BD no lo guardó (El nombre del CI es requerido). Registro 2",
                   "El CI : PORTATIL-601 fue guardado. Registro 3", "Proceso finalizado"}));
}

TEST(ImportEdges, TheProjectAndCategoryCannotChangeUnderARun) {
  WizardHarness h;
  h.Connect("SQL", "full.xlsx");
  h.Choose(1, 12);
  auto& view = h.View();
  int yields = 0;
  view.onYield = [&] {
    // The first yield comes while the additional fields are defined, before any row.
    if (yields++ == 0) {
      EXPECT_FALSE(view.Enabled(Control::cxelCBProject));
      EXPECT_FALSE(view.Enabled(Control::dbltvCategory));
    }
    h.Wizard().ChooseProject(1);
    h.Wizard().ChooseCategory(0);
    h.Wizard().cxelCBProjectPropertiesEditValueChanged();
  };
  h.RunImport(false);
  view.onYield = nullptr;
  ASSERT_GT(yields, 0);
  EXPECT_EQ(h.Wizard().GetProjectId(), 1);
  EXPECT_EQ(h.Wizard().GetCategoryId(), 12);
  EXPECT_EQ(h.Wizard().Summary().stored, 3);
  EXPECT_EQ(h.Db().Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_int_category_id = 12 "
                          "AND fl_str_name IN ('PORTATIL-100', 'PORTATIL-101', 'Equipo O''Neil')"),
            "3");
}

TEST(ImportEdges, NoImportStartsWithoutARunLog) {
  WizardHarness h;
  auto& view = h.View();
  // The log's folder becomes a plain file, and the window is opened again.
  std::filesystem::remove_all(h.LogFolder());
  std::ofstream(h.LogFolder()) << "no folder";
  h.Wizard().FormCreate();
  ASSERT_EQ(view.errors.size(), 1u);
  h.Connect("SQL", "full.xlsx");
  h.Choose(1, 12);
  h.ClickNext();
  ASSERT_EQ(view.errors.size(), 2u);
  EXPECT_EQ(view.errors[1], "No se puede importar sin el registro de la ejecución: no se pudo crear " +
                                (h.LogFolder() / "Quorvix.log").string() + " (Not a directory)");
  EXPECT_EQ(h.Wizard().PageIndex(), 2);
  EXPECT_TRUE(view.questions.empty());
  EXPECT_EQ(h.Db().Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name = 'PORTATIL-100'"), "0");
}

// Another session holding the import lock (another run into the same database): the
// import does not start, and writes nothing; once it is let go, the import runs.
TEST(ImportEdges, ASecondImportIntoTheSameDatabaseWaitsItsTurn) {
  WizardHarness h;
  const auto& s = h.Db().Settings();
  PGconn* other = PQconnectdb(("host=" + s.host + " port=" + s.port + " user=" + s.user + " password=" + s.password +
                               " dbname=" + h.Db().Name())
                                  .c_str());
  ASSERT_EQ(PQstatus(other), CONNECTION_OK);
  PQclear(PQexec(other, "SELECT pg_advisory_lock(5869720226750888009)"));  // 0x51756F7276697849

  h.Connect("SQL", "full.xlsx");
  h.Choose(1, 12);
  h.ClickNext();
  ASSERT_EQ(h.View().errors.size(), 1u);
  EXPECT_EQ(h.View().errors[0], "Otra importación está en curso en esta base de datos");
  EXPECT_EQ(h.Wizard().PageIndex(), 2);
  EXPECT_FALSE(h.Wizard().IsImporting());
  // The run log says why, on disk at once: a refused run never leaves it empty.
  EXPECT_EQ(h.ReadLog(), std::vector<std::string>{"Otra importación está en curso en esta base de datos"});

  PQclear(PQexec(other, "SELECT pg_advisory_unlock_all()"));
  h.RunImport(false);
  EXPECT_EQ(h.View().errors.size(), 1u);
  EXPECT_EQ(h.Wizard().Summary().stored, 3);
  // The finished run let the lock go: another session takes it at once.
  PGresult* taken = PQexec(other, "SELECT pg_try_advisory_lock(5869720226750888009)");
  EXPECT_STREQ(PQgetvalue(taken, 0, 0), "t");
  PQclear(taken);
  PQfinish(other);
  const auto log = h.CloseAndReadLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Proceso iniciado"), 1);
}

// Another run's session that tries the import lock before every statement the run sends
// once it has taken the lock.
class LockTaker : public TStatementTracer {
public:
  explicit LockTaker(const FreshDatabase& db) {
    const auto& s = db.Settings();
    other_ = PQconnectdb(
        ("host=" + s.host + " port=" + s.port + " user=" + s.user + " password=" + s.password + " dbname=" + db.Name())
            .c_str());
  }
  ~LockTaker() override { PQfinish(other_); }
  LockTaker(const LockTaker&) = delete;
  LockTaker& operator=(const LockTaker&) = delete;

  bool Connected() const { return PQstatus(other_) == CONNECTION_OK; }
  void Trace(const TTracedStatement& statement) override {
    // A row's COMMIT may go on another thread.
    const std::lock_guard<std::mutex> one(mutex_);
    if (!runHoldsLock_) {
      // The run's own try goes next.
      runHoldsLock_ = statement.name.find("pg_try_advisory_lock") != std::string::npos;
      return;
    }
    ++tries_;
    if (TryLock()) {
      ++taken_;
      PQclear(PQexec(other_, "SELECT pg_advisory_unlock_all()"));
    }
  }
  bool TryLock() {
    PGresult* result = PQexec(other_, "SELECT pg_try_advisory_lock(5869720226750888009)");  // 0x51756F7276697849
    const bool taken = std::string(PQgetvalue(result, 0, 0)) == "t";
    PQclear(result);
    return taken;
  }
  int Tries() const { return tries_; }
  int Taken() const { return taken_; }

private:
  PGconn* other_;
  std::mutex mutex_;
  bool runHoldsLock_ = false;
  int tries_ = 0;
  int taken_ = 0;
};

// Oracle's connections are renewed after 300 and 600 attempted items of many.xlsx: a run
// waiting for the lock, trying it before every statement, is refused all along, and takes
// it once the import has ended.
TEST(ImportEdges, TheImportLockHoldsAcrossOraclesRenewals) {
  for (const int connections : {1, 2}) {
    SCOPED_TRACE(connections);
    WizardHarness h;
    h.UseConnections(connections);
    h.Connect("ORACLE", "many.xlsx");
    h.Choose(1, 12);
    const auto other = std::make_shared<LockTaker>(h.Db());
    ASSERT_TRUE(other->Connected());
    TDBManager::Instance().SetStatementTracer(other);
    h.RunImport(false);
    TDBManager::Instance().SetStatementTracer(nullptr);
    EXPECT_TRUE(h.View().errors.empty()) << h.View().errors.front();
    EXPECT_EQ(h.Wizard().Summary().stored, 650);
    EXPECT_GT(other->Tries(), 650);
    EXPECT_EQ(other->Taken(), 0);
    EXPECT_TRUE(other->TryLock());
  }
}

TEST(ImportEdges, HeadersOnlyDefinesFieldsAndAsksAtOnce) {
  WizardHarness h;
  h.Connect("SQL", "headers_only.xlsx");
  h.Choose(1, 14);
  h.RunImport(false);
  EXPECT_EQ(h.View().progressMax, 0);
  EXPECT_TRUE(h.View().progressPositions.empty());
  EXPECT_EQ(h.View().questions.size(), 1u);
  EXPECT_EQ(h.Db().Query("SELECT fl_str_name, fl_int_type, fl_int_order FROM krx_additional_field "
                         "WHERE fl_int_cmdb_category = 14 ORDER BY fl_int_order"),
            (std::vector<std::vector<std::string>>{{"Procesador", "1", "1"}, {"Disco", "6", "2"}}));
  EXPECT_EQ(h.CloseAndReadLog(),
            (Lines{"Proceso iniciado", "Fechas escritas como texto leídas en el orden día/mes/año (DMA)",
                   "Proceso finalizado"}));
}

TEST(ImportEdges, ABadCellEndsTheRunAndTheSheetCanBeRunAgain) {
  WizardHarness h;
  auto& view = h.View();
  h.Connect("SQL", "conversion_error.xlsx");
  h.Choose(1, 12);
  h.RunImport(false);
  ASSERT_EQ(view.errors.size(), 1u);
  const std::string error = view.errors[0];
  EXPECT_NE(error.find("Fila 4, columna I"), std::string::npos) << error;
  EXPECT_NE(error.find("mil pesos"), std::string::npos) << error;
  EXPECT_EQ(h.Wizard().PageIndex(), 2);
  EXPECT_FALSE(h.Wizard().IsImporting());
  EXPECT_TRUE(view.Enabled(Control::BtBack));
  EXPECT_TRUE(view.Enabled(Control::BtNext));
  EXPECT_TRUE(view.Enabled(Control::cxelCBProject));
  EXPECT_TRUE(view.questions.empty());
  // Closed, the box leaves the keyboard on Next, for the corrected sheet.
  EXPECT_EQ(view.focused, Control::BtNext);
  EXPECT_EQ(h.Db().Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'PORTATIL-20_'"), "1");
  // How the run ended is on disk already, with the window still open.
  std::ifstream onDisk(h.LogFolder() / "Quorvix.log", std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(onDisk)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find("Proceso interrumpido en el registro 2: "), std::string::npos) << written;
  EXPECT_NE(written.find("mil pesos"), std::string::npos) << written;
  EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
  // The outcome says where the run ended, what it left unread, and what the box to set
  // bad rows aside would have done.
  ASSERT_EQ(view.outcomes.size(), 1u);
  const TRunEnd& ending = view.outcomes[0].ending;
  EXPECT_EQ(ending.kind, TRunEndKind::Failed);
  EXPECT_EQ(ending.record, 2);
  EXPECT_EQ(ending.dataRows, 3);
  EXPECT_TRUE(ending.badCell);

  // The corrected sheet's earlier rows are reported as already there. Each run has its
  // own log: the first one's is kept in the history.
  h.RunImport(false);
  EXPECT_EQ(view.errors.size(), 2u);
  const auto log = h.CloseAndReadLog();
  const auto earlier = h.EarlierLogs();
  ASSERT_EQ(earlier.size(), 1u);
  const auto first = WizardHarness::ReadLog(earlier[0]);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0], "Proceso iniciado");
  EXPECT_EQ(first[2], "El CI : PORTATIL-200 fue guardado. Registro 1");
  EXPECT_EQ(first[3].rfind("Proceso interrumpido en el registro 2: ", 0), 0u) << first[3];
  EXPECT_NE(first[3].find("mil pesos"), std::string::npos);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "Proceso iniciado");
  EXPECT_EQ(log[2], "Error CI : PORTATIL-200 , ya existe en la BD. Registro 1");
  EXPECT_EQ(log[3].rfind("Proceso interrumpido en el registro 2: ", 0), 0u) << log[3];
}

// Page two finds the workbook; it is gone by the time the run opens it.
TEST(ImportEdges, AWorkbookThatCannotBeOpenedIsShownAndLogged) {
  WizardHarness h;
  h.Connect("SQL", "full.xlsx");
  h.View().Type(Control::btEditFileName, WizardHarness::WorkbookPath("no-such-workbook.xlsx"));
  h.Choose(1, 12);
  h.RunImport(false);
  ASSERT_EQ(h.View().errors.size(), 1u);
  EXPECT_NE(h.View().errors[0].find("no-such-workbook.xlsx"), std::string::npos) << h.View().errors[0];
  EXPECT_EQ(h.Wizard().PageIndex(), 2);
  EXPECT_TRUE(h.View().Enabled(Control::BtNext));
  const auto log = h.CloseAndReadLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "Proceso iniciado");
  EXPECT_EQ(log[1].rfind("Proceso interrumpido: ", 0), 0u) << log[1];
  ASSERT_EQ(h.View().outcomes.size(), 1u);
  EXPECT_EQ(h.View().outcomes[0].ending.kind, TRunEndKind::Failed);
  EXPECT_EQ(h.View().outcomes[0].ending.record, 0);
}

// Page two refuses a workbook that is not there, or not a file, before it connects, and
// puts the focus on the file name.
TEST(ImportEdges, PageTwoRefusesAMissingWorkbookBeforeConnecting) {
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {WizardHarness::WorkbookPath("no-such-workbook.xlsx"),
       "No se encuentra el archivo " + WizardHarness::WorkbookPath("no-such-workbook.xlsx")},
      {WizardHarness::WorkbookPath(""), "El archivo " + WizardHarness::WorkbookPath("") + " es una carpeta"},
  };
  for (const auto& c : cases) {
    WizardHarness h;
    auto& view = h.View();
    h.Wizard().BtNextClick();
    view.Type(Control::dxEditUserName, "quorvix");
    view.Type(Control::dxEditServer, "127.0.0.1,1");
    view.Type(Control::dxEditDataBase, "cmdb");
    view.Type(Control::btEditFileName, c.file);
    h.ClickNext();
    ASSERT_EQ(view.errors.size(), 1u) << c.file;
    EXPECT_EQ(view.errors[0], c.message);
    EXPECT_EQ(view.focused, Control::btEditFileName);
    EXPECT_EQ(h.Wizard().PageIndex(), 1);
    EXPECT_FALSE(h.Wizard().Connected());
  }
}

TEST(ImportEdges, YesLeadsBackToPageTwoWithTheFileEmptied) {
  WizardHarness h;
  auto& view = h.View();
  h.Connect("SQL", "taken.xlsx");
  h.Choose(1, 12);
  h.RunImport(true);
  EXPECT_EQ(h.Wizard().PageIndex(), 1);
  EXPECT_EQ(view.GetText(Control::lblStepCount), "Paso 2  de 3");
  EXPECT_EQ(view.GetText(Control::btEditFileName), "");
  // Back for another workbook, the keyboard starts at its name.
  EXPECT_EQ(view.focused, Control::btEditFileName);
  EXPECT_EQ(view.GetText(Control::cxelCBProject), "");
  EXPECT_EQ(view.GetText(Control::dbltvCategory), "");
  EXPECT_TRUE(view.Enabled(Control::BtBack));
  EXPECT_TRUE(view.Enabled(Control::BtNext));
  EXPECT_TRUE(view.Enabled(Control::cxelCBProject));
  EXPECT_EQ(h.Wizard().GetProjectId(), 1);
  EXPECT_EQ(view.progressPositions.back(), 0);
  EXPECT_NE(view.GetText(Control::dxEditServer), "");
}

TEST(ImportEdges, ClosingTheWindowStopsAfterTheRowInHand) {
  WizardHarness h;
  auto& view = h.View();
  h.Connect("SQL", "many.xlsx");
  h.Choose(1, 12);
  view.onYield = [&] {
    if (h.Wizard().Summary().stored == 2 && !view.windowClosed) view.CloseWindow();
  };
  h.ClickNext();
  EXPECT_FALSE(h.Wizard().IsImporting());
  EXPECT_TRUE(view.questions.empty());
  EXPECT_EQ(h.Db().Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'EQUIPO-%'"), "2");
  const auto log = h.CloseAndReadLog();
  EXPECT_EQ(log.back(), "Proceso detenido al cerrar la ventana, después del registro 2 de 652");
  EXPECT_EQ(log[log.size() - 2], "El CI : EQUIPO-0002 fue guardado. Registro 2");
}

TEST(ImportEdges, ClosingTheWindowBeforeTheRowsStopsWithoutTheQuestion) {
  WizardHarness h;
  auto& view = h.View();
  h.Connect("SQL", "full.xlsx");
  h.Choose(1, 12);
  // The first yield comes while the additional fields are defined.
  view.onYield = [&] { view.CloseWindow(); };
  h.ClickNext();
  EXPECT_FALSE(h.Wizard().IsImporting());
  EXPECT_TRUE(view.questions.empty());
  EXPECT_EQ(h.Wizard().Summary().rowsRead, 0);
  EXPECT_EQ(h.Db().Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name = 'PORTATIL-100'"), "0");
  EXPECT_EQ(h.CloseAndReadLog(),
            (Lines{"Proceso iniciado", "Fechas escritas como texto leídas en el orden día/mes/año (DMA)",
                   "Proceso detenido al cerrar la ventana, después del registro 0 de 4"}));
}

// Cancelar during a run asks first; a no lets the run go on, a yes stops it after the row
// in hand, shows what it did and leaves the wizard on page three for another run, which
// finds the stored rows already there.
TEST(ImportEdges, CancelarStopsTheRunAndTheWizardStaysForAnother) {
  WizardHarness h;
  auto& view = h.View();
  h.Connect("SQL", "many.xlsx");
  h.Choose(1, 12);
  view.answers = {false, true};
  view.onYield = [&] {
    const int stored = h.Wizard().Summary().stored;
    if ((stored == 1 && view.questions.empty()) || (stored == 3 && view.questions.size() == 1)) {
      h.Wizard().BtCancelClick();
    }
  };
  h.ClickNext();
  view.onYield = nullptr;
  EXPECT_EQ(view.questions, Lines({"¿Detener la importación?", "¿Detener la importación?"}));
  EXPECT_TRUE(view.errors.empty()) << view.errors.front();
  EXPECT_FALSE(view.windowClosed);
  EXPECT_FALSE(h.Wizard().IsImporting());
  EXPECT_EQ(h.Wizard().PageIndex(), 2);
  for (const Control control : {Control::BtBack, Control::BtNext, Control::BtCancel, Control::cxelCBProject,
                                Control::dbltvCategory, Control::cbPreview, Control::cbSkipBadRows}) {
    EXPECT_TRUE(view.Enabled(control)) << static_cast<int>(control);
  }
  EXPECT_FALSE(view.Visible(Control::pnlExecute));
  EXPECT_EQ(view.focused, Control::BtNext);
  ASSERT_EQ(view.outcomes.size(), 1u);
  EXPECT_EQ(view.outcomes[0].rowsRead, 3);
  EXPECT_EQ(view.outcomes[0].stored, 3);
  EXPECT_EQ(view.outcomes[0].ending.kind, TRunEndKind::StoppedByUser);
  EXPECT_EQ(view.outcomes[0].ending.record, 3);
  EXPECT_EQ(view.outcomes[0].ending.dataRows, 652);
  EXPECT_EQ(h.Db().Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'EQUIPO-%'"), "3");

  // The log says who stopped it, on disk with the window still open; the report names
  // every row the run did not reach.
  std::ifstream log(h.LogFolder() / "Quorvix.log", std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find("Proceso detenido por el usuario, después del registro 3 de 652\r\n"), std::string::npos)
      << written;
  EXPECT_EQ(written.find("Proceso finalizado"), std::string::npos);
  std::ifstream report(h.LogFolder() / "Quorvix.csv", std::ios::binary);
  std::string line;
  int notRead = 0;
  while (std::getline(report, line)) notRead += line.find(",no leído,") != std::string::npos ? 1 : 0;
  EXPECT_EQ(notRead, 649);

  // Another run: the three stored rows are already there (with the sheet's two taken
  // names), the rest is stored. The stopped run's log and report stay in the history.
  const std::string stoppedReport = WizardHarness::ReadFile(h.LogFolder() / "Quorvix.csv");
  h.RunImport(false);
  EXPECT_TRUE(view.errors.empty()) << view.errors.front();
  EXPECT_EQ(h.Wizard().PageIndex(), 3);
  EXPECT_EQ(h.Wizard().Summary().namesTaken, 5);
  EXPECT_EQ(h.Wizard().Summary().ending.kind, TRunEndKind::Finished);
  EXPECT_EQ(h.Db().Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'EQUIPO-%'"), "650");
  const auto earlier = h.EarlierLogs();
  ASSERT_EQ(earlier.size(), 1u);
  EXPECT_EQ(WizardHarness::ReadLog(earlier[0]).back(),
            "Proceso detenido por el usuario, después del registro 3 de 652");
  EXPECT_EQ(WizardHarness::ReadFile(std::filesystem::path(earlier[0]).replace_extension(".csv")), stoppedReport);
  EXPECT_EQ(h.ReadLog().back(), "Proceso finalizado");
  EXPECT_EQ(WizardHarness::ReadFile(h.LogFolder() / "Quorvix.csv").find(",no leído,"), std::string::npos);
}

TEST(ImportEdges, ANameTakenBeforeTheStoreIsReportedWithoutFollowUps) {
  WizardHarness h;
  h.Connect("SQL", "full.xlsx");
  h.Choose(1, 12);
  bool raced = false;
  // Another user stores the first row's name while the run resolves its references.
  h.View().onYield = [&] {
    if (raced) return;
    raced = true;
    h.Db().Execute(
        "INSERT INTO ci_configuration_item (fl_int_ci_id, fl_str_name, fl_int_project_id) "
        "VALUES (990, 'PORTATIL-100', 1)");
  };
  h.RunImport(false);
  const auto log = h.CloseAndReadLog();
  EXPECT_EQ(log[2], "Error CI : PORTATIL-100 , ya existe en la BD. Registro 1");
  EXPECT_EQ(h.Db().Scalar("SELECT count(*) FROM ci_countable_support WHERE fl_int_ci_id = 990"), "0");
  EXPECT_EQ(h.Db().Scalar("SELECT count(*) FROM ci_group_profile_item WHERE fl_int_ci_id = 990"), "0");
  EXPECT_EQ(h.Db().Scalar("SELECT count(*) FROM krx_additional_field_value WHERE fl_int_item_id = 990"), "0");
}

// Records after which the connection was renewed, the rows stored on one connection (two
// change the current one between rows).
std::vector<int> ReconnectionsDuringRun(const std::string& engine, int connections = 1) {
  WizardHarness h;
  h.UseConnections(connections);
  h.Connect(engine, "many.xlsx");
  h.Choose(1, 12);
  std::vector<int> renewedAfter;
  const void* connection = TDBManager::Instance().GetConnection().get();
  h.View().onYield = [&] {
    const void* now = TDBManager::Instance().GetConnection().get();
    if (now != connection) {
      renewedAfter.push_back(h.Wizard().Summary().rowsRead);
      connection = now;
    }
  };
  h.RunImport(false);
  EXPECT_TRUE(h.View().errors.empty());
  EXPECT_EQ(h.Wizard().Summary().stored, 650);
  return renewedAfter;
}

TEST(ImportEdges, OracleReconnectsEvery300AttemptedItems) {
  // Records 101 and 401 hold names already taken: they are not attempted items.
  EXPECT_EQ(ReconnectionsDuringRun("ORACLE"), (std::vector<int>{301, 602}));
  EXPECT_TRUE(ReconnectionsDuringRun("SQL").empty());
  // On two connections the run renews both and stores every row as well.
  ReconnectionsDuringRun("ORACLE", 2);
}

}  // namespace
}  // namespace quorvix::test

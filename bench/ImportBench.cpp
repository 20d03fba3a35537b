// The import benchmark: imports each workbook named on the command line into a fresh
// sandbox database, as the program runs, as it runs without writing its per-row report,
// as it ran before a transaction's BEGIN and a savepoint went with the next statement
// ("before": each in a round trip of its own), and
// without its round-trip savings (every procedure described at each call, every
// statement in a transaction of its own, no run cache), each in a process of its own, and prints rows per second, the
// statements the server ran per row (pg_stat_statements), the round trips a row waited
// for on the wire (counted by a loopback relay in a run of their own, so that the relay
// costs the timed runs nothing), the floor (a trivial statement through the same driver,
// timed in the same run) and peak memory.
//
//   quorvix_bench_import [--memory-only | --savings-only] WORKBOOK...
//
// --savings-only leaves out the import without savings, fifteen times as long as the rest.
#include <sql.h>
#include <sqlext.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/FrmFirstStep.h"
#include "db/ConnectionStrings.h"
#include "db/DBManagerClass.h"
#include "db/DriverLogs.h"
#include "support/DbSandbox.h"
#include "support/RecordingView.h"
#include "support/RoundTripCounter.h"
#include "support/Sandbox.h"

namespace fs = std::filesystem;
using namespace quorvix;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int ProjectId = 1;    // "Sede Central" in the sandbox's seed
constexpr int CategoryId = 12;  // "Portátiles"

struct Measure {
  int rows = 0;
  int stored = 0;
  double seconds = 0;
  long long statements = 0;
  double serverSeconds = 0;  // the server's own execution time of those statements
  long peakKb = 0;
  long trips = -1;  // round trips on the wire, when counted
};

std::string DbOid(const test::FreshDatabase& db) {
  return db.Scalar("SELECT oid FROM pg_database WHERE datname = current_database()");
}

void ResetStatementCounts(const test::FreshDatabase& db) {
  db.Execute("SELECT pg_stat_statements_reset(0, " + DbOid(db) + ", 0)");
}

std::string StatementTotal(const test::FreshDatabase& db, const std::string& column) {
  return db.Scalar("SELECT coalesce(sum(" + column + "), 0) FROM pg_stat_statements WHERE dbid = " + DbOid(db) +
                   " AND query NOT LIKE '%pg_stat_statements%'");
}

int RowWith(const TDataSet* rows, const char* column, int id) {
  auto& list = const_cast<TDataSet&>(*rows);
  int index = 0;
  for (list.First(); !list.Eof(); list.Next(), ++index) {
    if (list.FieldByName(column).AsInteger() == id) return index;
  }
  throw std::runtime_error(std::string("no row with ") + column + " = " + std::to_string(id));
}

// One import, as the window's Next buttons run it, measured from Next on page three to
// the closing question.
Measure ImportOnce(const test::FreshDatabase& db, const fs::path& workbook, const TRoundTripSavings& savings,
                   bool report, bool countTrips) {
  const fs::path root = fs::temp_directory_path() / ("quorvix_bench_" + std::to_string(getpid()));
  fs::create_directories(root / "etc");
  std::ofstream(root / "etc" / "vskSettings.ini")
      << "[Path]\nLogs=" << (root / "logs").string() << "\n[ODBC]\nSQL=PostgreSQL Unicode\n";

  db.Execute("CREATE EXTENSION IF NOT EXISTS pg_stat_statements");
  TDBManager::Instance().SetRoundTripSavings(savings);
  test::RecordingView view;
  TWizardEnvironment environment{root / "etc", root / "bin"};
  environment.reportBesideLog = report;
  TFrmWizard wizard(view, std::move(environment));
  view.Attach(wizard);
  wizard.FormCreate();
  const auto press = [&](auto handler) {
    wizard.HandleEvent(handler);
    if (!view.errors.empty()) throw std::runtime_error(view.errors.back());
  };
  press([&] { wizard.BtNextClick(); });
  const auto& s = db.Settings();
  std::optional<test::RoundTripCounter> counter;
  if (countTrips) counter.emplace(s.host, s.port);
  view.ChooseEngine("SQL");
  view.Type(Control::dxEditUserName, s.user);
  view.Type(Control::dxEditPassword, s.password);
  view.Type(Control::dxEditServer, counter ? "127.0.0.1," + std::to_string(counter->Port()) : s.host + "," + s.port);
  view.Type(Control::dxEditDataBase, db.Name());
  view.Type(Control::btEditFileName, workbook.string());
  press([&] { wizard.BtNextClick(); });
  press([&] { wizard.ChooseProject(RowWith(wizard.Projects(), "FL_INT_ID", ProjectId)); });
  press([&] { wizard.ChooseCategory(RowWith(wizard.Categories(), "FL_INT_TYPE_ITEM_ID", CategoryId)); });

  ResetStatementCounts(db);
  view.answers.push_back(false);
  const long tripsBefore = counter ? counter->Trips() : 0;
  const auto start = Clock::now();
  press([&] { wizard.BtNextClick(); });
  Measure m;
  m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (counter) m.trips = counter->Trips() - tripsBefore;
  m.statements = std::stoll(StatementTotal(db, "calls"));
  m.serverSeconds = std::stod(StatementTotal(db, "total_exec_time")) / 1000;
  m.rows = wizard.Summary().rowsRead;
  m.stored = wizard.Summary().stored;
  press([&] { wizard.BtFinalizeClick(); });
  fs::remove_all(root);
  return m;
}

// The import in a child process of its own, so that its peak memory is its own.
Measure ImportInChild(const fs::path& workbook, const TRoundTripSavings& savings, bool report = true,
                      bool countTrips = false) {
  test::FreshDatabase db;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    int status = 0;
    Measure m;
    try {
      m = ImportOnce(db, workbook, savings, report, countTrips);
    } catch (const std::exception& error) {
      std::cerr << "import failed: " << error.what() << '\n';
      status = 1;
    }
    if (write(pipeEnds[1], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) status = 1;
    _exit(status);
  }
  close(pipeEnds[1]);
  Measure m;
  const bool got = read(pipeEnds[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the import did not finish");
  m.peakKb = usage.ru_maxrss;
  return m;
}

struct Floors {
  double statement = 0;  // SELECT 1, sent as text
  double call = 0;       // a procedure that does nothing, prepared once, called in a transaction
};

void MustSucceed(SQLRETURN result, const char* what) {
  if (!SQL_SUCCEEDED(result)) throw std::runtime_error(std::string("the floor's ") + what + " failed");
}

// What one round trip costs on this machine right now through the PostgreSQL driver,
// connected as the program connects: a trivial statement in autocommit, and a trivial
// procedure call executed as the import executes its calls (prepared once, inside a
// transaction).
Floors FloorSeconds() {
  test::FreshDatabase db;
  db.Execute("CREATE PROCEDURE bench_nothing(i_value integer) LANGUAGE plpgsql AS $$ BEGIN END $$");
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  const auto& s = db.Settings();
  std::string text =
      OdbcConnectionString(TSqlServerLogin{s.user, s.password, s.host + "," + s.port, db.Name()}, "PostgreSQL Unicode");
  MustSucceed(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                               static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
              "connection");
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  constexpr int Calls = 3000;
  Floors floors;
  auto start = Clock::now();
  for (int i = 0; i < Calls; ++i) {
    SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("SELECT 1")), SQL_NTS);
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
    }
    SQLCloseCursor(stmt);
  }
  floors.statement = std::chrono::duration<double>(Clock::now() - start).count() / Calls;

  MustSucceed(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              "transaction");
  MustSucceed(SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("CALL bench_nothing(?)")), SQL_NTS),
              "prepare");
  SQLINTEGER value = 0;
  MustSucceed(SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &value, 0, nullptr),
              "bind");
  start = Clock::now();
  for (int i = 0; i < Calls; ++i) {
    value = i;
    MustSucceed(SQLExecute(stmt), "call");
    SQLFreeStmt(stmt, SQL_CLOSE);
  }
  floors.call = std::chrono::duration<double>(Clock::now() - start).count() / Calls;
  SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);

  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return floors;
}

void Print(const char* mode, const Measure& m, const Floors& floors, long trips = -1) {
  const double perRow = m.seconds / m.rows;
  const double statements = static_cast<double>(m.statements) / m.rows;
  std::printf("  %-15s %6d rows %6d stored %7.2f s %7.1f rows/s %6.2f ms/row %6.1f statements/row ",
              mode, m.rows, m.stored, m.seconds, m.rows / m.seconds, perRow * 1000, statements);
  if (trips >= 0) std::printf("%5.1f round trips/row ", static_cast<double>(trips) / m.rows);
  std::printf("(server work %.2f ms/row) %5.2f x call floor %5.2f x statement floor %6.1f MB peak\n",
              m.serverSeconds * 1000 / m.rows, perRow / (statements * floors.call),
              perRow / (statements * floors.statement), static_cast<double>(m.peakKb) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  bool memoryOnly = false;
  bool savingsOnly = false;
  std::vector<fs::path> workbooks;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--memory-only") == 0) {
      memoryOnly = true;
    } else if (std::strcmp(argv[i], "--savings-only") == 0) {
      savingsOnly = true;
    } else {
      workbooks.emplace_back(argv[i]);
    }
  }
  if (workbooks.empty()) {
    std::cerr << "usage: quorvix_bench_import [--memory-only | --savings-only] WORKBOOK...\n";
    return 2;
  }
  odbc::KeepDriverLogsOff();
  try {
    {
      test::FreshDatabase probe;
      if (probe.Scalar("SHOW shared_preload_libraries").find("pg_stat_statements") == std::string::npos) {
        std::cerr << "the sandbox runs without pg_stat_statements: sandbox/cmdb stop && sandbox/cmdb start\n";
        return 1;
      }
    }
    TRoundTripSavings earlier;
    earlier.savepointWithStatement = earlier.beginWithStatement = false;
    TRoundTripSavings none;
    none.describeOnce = none.prepareOnce = none.autocommit = none.rowTransactions = none.runCache =
        none.savepointWithStatement = none.beginWithStatement = false;
    for (const auto& workbook : workbooks) {
      std::printf("%s\n", workbook.filename().c_str());
      std::fflush(stdout);
      const Floors before = FloorSeconds();
      const Measure now = ImportInChild(workbook, TRoundTripSavings{});
      const Measure unreported = memoryOnly ? Measure{} : ImportInChild(workbook, TRoundTripSavings{}, false);
      const Measure alone = memoryOnly ? Measure{} : ImportInChild(workbook, earlier);
      const Measure old = memoryOnly || savingsOnly ? Measure{} : ImportInChild(workbook, none);
      const long tripsNow = memoryOnly ? -1 : ImportInChild(workbook, TRoundTripSavings{}, true, true).trips;
      const long tripsAlone = memoryOnly ? -1 : ImportInChild(workbook, earlier, true, true).trips;
      const Floors after = FloorSeconds();
      const Floors floors{(before.statement + after.statement) / 2, (before.call + after.call) / 2};
      std::printf("  floor through the driver: %.1f us a trivial procedure call, %.1f us a trivial statement\n",
                  floors.call * 1e6, floors.statement * 1e6);
      Print("program", now, floors, tripsNow);
      if (!memoryOnly) {
        Print("no report", unreported, floors);
        Print("before", alone, floors, tripsAlone);
        if (!savingsOnly) {
          Print("without", old, floors);
          std::printf("  speed-up: %.1f x\n", old.seconds / now.seconds * now.rows / old.rows);
        }
      }
      std::fflush(stdout);
    }
  } catch (const std::exception& error) {
    std::cerr << "quorvix_bench_import: " << error.what() << '\n';
    return 1;
  }
  return 0;
}

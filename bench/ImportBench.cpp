// The import benchmark: imports each workbook named on the command line into a fresh
// sandbox database, as the program runs, as it runs without writing its per-row report,
// as it ran before a transaction's BEGIN and a savepoint went with the next statement
// ("before": each in a round trip of its own), and without its round-trip savings (every
// procedure described at each call, every statement in a transaction of its own, no run
// cache), each in a process of its own, and prints rows per second, the statements the
// server ran per row (pg_stat_statements), the round trips a row waited for on the wire
// (the program and "before" once more each through LatencyProxy at 0 ms, in runs of their
// own, so that the relay costs the timed runs nothing), the floor (a trivial statement
// through the same driver, timed in the same run) and peak memory.
//
// --latency imports each workbook as the program runs, straight to the server and through
// LatencyProxy at a round trip of 0, 2 and 10 ms, and prints rows per second, the round
// trips a row waits for (counted by the proxy) and peak memory for each.
// --savings-only leaves out the import without savings, fifteen times as long as the rest.
//
//   quorvix_bench_import [--memory-only | --latency | --savings-only] WORKBOOK...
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
#include <stdexcept>
#include <string>
#include <vector>

#include "app/FrmFirstStep.h"
#include "bench/LatencyProxy.h"
#include "db/ConnectionStrings.h"
#include "db/DBManagerClass.h"
#include "db/DriverLogs.h"
#include "import/RowsInFlight.h"
#include "support/DbSandbox.h"
#include "support/RecordingView.h"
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
  double serverSeconds = 0;   // the server's own execution time of those statements
  long long roundTrips = 0;   // counted by the proxy the import went through, if any
  long long connections = 0;  // ... and the connections it opened through that proxy
  long peakKb = 0;
};

// Where the import connects: straight to the sandbox, or through a latency proxy in front
// of it.
struct Route {
  const bench::LatencyProxy* proxy = nullptr;

  std::string Server(const test::SandboxSettings& s) const {
    return proxy != nullptr ? "127.0.0.1," + std::to_string(proxy->Port()) : s.host + "," + s.port;
  }
  long long RoundTrips() const { return proxy != nullptr ? proxy->Counts().roundTrips.load() : 0; }
  long long Connections() const { return proxy != nullptr ? proxy->Counts().connections.load() : 0; }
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

template <class Row>
int RowWith(const std::vector<Row>& rows, int id) {
  const int index = RowIndexOf(rows, id);
  if (index < 0) throw std::runtime_error("no row with id " + std::to_string(id));
  return index;
}

// One import, as the window's Next buttons run it, measured from Next on page three to
// the closing question.
Measure ImportOnce(const test::FreshDatabase& db, const fs::path& workbook, const TRoundTripSavings& savings,
                   bool report, const Route& route, int connections) {
  const fs::path root = fs::temp_directory_path() / ("quorvix_bench_" + std::to_string(getpid()));
  fs::create_directories(root / "etc");
  std::ofstream(root / "etc" / "vskSettings.ini")
      << "[Path]\nLogs=" << (root / "logs").string() << "\n[ODBC]\nSQL=PostgreSQL Unicode\n";

  db.Execute("CREATE EXTENSION IF NOT EXISTS pg_stat_statements");
  TDBManager::Instance().SetRoundTripSavings(savings);
  test::RecordingView view;
  TWizardEnvironment environment{root / "etc", root / "bin"};
  environment.reportBesideLog = report;
  environment.connections = connections;
  TFrmWizard wizard(view, std::move(environment));
  view.Attach(wizard);
  wizard.FormCreate();
  const auto press = [&](auto handler) {
    wizard.HandleEvent(handler);
    if (!view.errors.empty()) throw std::runtime_error(view.errors.back());
  };
  press([&] { wizard.BtNextClick(); });
  const auto& s = db.Settings();
  const long long connectionsBefore = route.Connections();
  view.ChooseEngine("SQL");
  view.Type(Control::dxEditUserName, s.user);
  view.Type(Control::dxEditPassword, s.password);
  view.Type(Control::dxEditServer, route.Server(s));
  view.Type(Control::dxEditDataBase, db.Name());
  view.Type(Control::btEditFileName, workbook.string());
  press([&] { wizard.BtNextClick(); });
  press([&] { wizard.ChooseProject(RowWith(wizard.ProjectRows(), ProjectId)); });
  press([&] { wizard.ChooseCategory(RowWith(wizard.CategoryRows(), CategoryId)); });

  ResetStatementCounts(db);
  view.answers.push_back(false);
  const long long roundTripsBefore = route.RoundTrips();
  const auto start = Clock::now();
  press([&] { wizard.BtNextClick(); });
  Measure m;
  m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  m.roundTrips = route.RoundTrips() - roundTripsBefore;
  m.statements = std::stoll(StatementTotal(db, "calls"));
  m.serverSeconds = std::stod(StatementTotal(db, "total_exec_time")) / 1000;
  m.rows = wizard.Summary().rowsRead;
  m.stored = wizard.Summary().stored;
  press([&] { wizard.BtFinalizeClick(); });
  m.connections = route.Connections() - connectionsBefore;
  fs::remove_all(root);
  return m;
}

// The import in a child process of its own, so that its peak memory is its own.
Measure ImportInChild(const fs::path& workbook, const TRoundTripSavings& savings, bool report = true,
                      const Route& route = {}, int connections = MaxImportConnections) {
  test::FreshDatabase db;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    int status = 0;
    Measure m;
    try {
      m = ImportOnce(db, workbook, savings, report, route, connections);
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
  double statement = 0;            // SELECT 1, sent as text
  double call = 0;                 // a procedure that does nothing, prepared once, called in a transaction
  double statementRoundTrips = 0;  // the proxy's count for one SELECT 1, if it went through one
};

void MustSucceed(SQLRETURN result, const char* what) {
  if (!SQL_SUCCEEDED(result)) throw std::runtime_error(std::string("the floor's ") + what + " failed");
}

// What one round trip costs on this machine right now through the PostgreSQL driver,
// connected as the program connects: a trivial statement in autocommit, and a trivial
// procedure call executed as the import executes its calls (prepared once, inside a
// transaction).
Floors FloorSeconds(const Route& route = {}, int calls = 3000) {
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
      OdbcConnectionString(TSqlServerLogin{s.user, s.password, route.Server(s), db.Name()}, "PostgreSQL Unicode");
  MustSucceed(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                               static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
              "connection");
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  Floors floors;
  const long long roundTripsBefore = route.RoundTrips();
  auto start = Clock::now();
  for (int i = 0; i < calls; ++i) {
    SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("SELECT 1")), SQL_NTS);
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
    }
    SQLCloseCursor(stmt);
  }
  floors.statement = std::chrono::duration<double>(Clock::now() - start).count() / calls;
  floors.statementRoundTrips = static_cast<double>(route.RoundTrips() - roundTripsBefore) / calls;

  MustSucceed(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              "transaction");
  MustSucceed(SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("CALL bench_nothing(?)")), SQL_NTS),
              "prepare");
  SQLINTEGER value = 0;
  MustSucceed(SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &value, 0, nullptr), "bind");
  start = Clock::now();
  for (int i = 0; i < calls; ++i) {
    value = i;
    MustSucceed(SQLExecute(stmt), "call");
    SQLFreeStmt(stmt, SQL_CLOSE);
  }
  floors.call = std::chrono::duration<double>(Clock::now() - start).count() / calls;
  SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);

  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return floors;
}

// One mode's line; the round trips a row when they were counted (a run through the proxy).
void Print(const char* mode, const Measure& m, const Floors& floors, const Measure* counted = nullptr) {
  const double perRow = m.seconds / m.rows;
  const double statements = static_cast<double>(m.statements) / m.rows;
  std::printf("  %-9s %6d rows %6d stored %7.2f s %7.1f rows/s %6.2f ms/row %6.1f statements/row ", mode, m.rows,
              m.stored, m.seconds, m.rows / m.seconds, perRow * 1000, statements);
  if (counted != nullptr)
    std::printf("%5.1f round trips/row ", static_cast<double>(counted->roundTrips) / counted->rows);
  std::printf("(server work %.2f ms/row) %5.2f x call floor %5.2f x statement floor %6.1f MB peak\n",
              m.serverSeconds * 1000 / m.rows, perRow / (statements * floors.call),
              perRow / (statements * floors.statement), static_cast<double>(m.peakKb) / 1024.0);
}

// The round trips the latency mode puts between the import and the server. A proxy at 0 ms
// counts the round trips of a loopback import and shows what the relay itself adds.
constexpr int RoundTripsMs[] = {0, 2, 10};

// A row of the latency table; straight is the import without a proxy.
void PrintLatency(const char* route, int connections, const Measure& m, const Floors& floor, const Measure& straight) {
  const double msPerRow = m.seconds * 1000 / m.rows;
  std::printf("  %-14s %5d", route, connections);
  if (&m == &straight) {
    std::printf(" %6s", "-");
  } else {
    std::printf(" %6lld", m.connections);
  }
  std::printf(" %5d %6d %8.2f %8.1f %8.2f", m.rows, m.stored, m.seconds, m.rows / m.seconds, msPerRow);
  if (&m == &straight) {
    std::printf(" %11s %11s", "-", "-");
  } else {
    const double roundTrips = static_cast<double>(m.roundTrips) / m.rows;
    // What each round trip the proxy counted added to a row, against the row straight to the
    // server: the round trip itself if the row waits for each in turn.
    const double added = (msPerRow - straight.seconds * 1000 / straight.rows) / roundTrips;
    std::printf(" %11.1f %11.3f", roundTrips, added);
  }
  std::printf(" %10.1f %9.3f %9.1f %8.1f\n", static_cast<double>(m.statements) / m.rows, floor.statement * 1000,
              floor.statementRoundTrips, static_cast<double>(m.peakKb) / 1024.0);
  std::fflush(stdout);
}

// The import as the program runs it, straight to the server and through the latency proxy
// at each round trip: as before the writes went with the COMMIT, then today's on one
// connection and on the default two, side by side in the same run.
void LatencyRuns(const fs::path& workbook) {
  std::printf(
      "%s, the import as the program runs it, through a proxy that holds each chunk half the round trip "
      "each way\n",
      workbook.filename().c_str());
  std::printf("  %-14s %5s %6s %5s %6s %8s %8s %8s %11s %11s %10s %9s %9s %8s\n", "trip", "conns", "opened", "rows",
              "stored", "seconds", "rows/s", "ms/row", "trips/row", "ms/trip", "stmts/row", "SELECT 1", "its trips",
              "peak MB");
  std::fflush(stdout);
  const auto settings = test::SandboxSettings::FromEnvironment();
  const Floors before = FloorSeconds();
  const Measure straight = ImportInChild(workbook, TRoundTripSavings{});
  const Floors after = FloorSeconds();
  const Floors straightFloor{(before.statement + after.statement) / 2, (before.call + after.call) / 2, 0};
  PrintLatency("direct", MaxImportConnections, straight, straightFloor, straight);
  double roundTripsPerRow = 0;
  for (const int ms : RoundTripsMs) {
    const bench::LatencyProxy proxy(settings.host, settings.port, std::chrono::milliseconds(ms));
    const Route route{&proxy};
    const Floors floor = FloorSeconds(route, ms == 0 ? 3000 : 100);
    if (floor.statement * 1000 < ms) throw std::runtime_error("the proxy let SELECT 1 through sooner than its delay");
    // Before: each closing write of a row in a round trip of its own, COMMIT alone.
    TRoundTripSavings apart;
    apart.writesWithCommit = false;
    const Measure earlier = ImportInChild(workbook, apart, true, route, 1);
    PrintLatency((std::to_string(ms) + " ms, before").c_str(), 1, earlier, floor, straight);
    const Measure one = ImportInChild(workbook, TRoundTripSavings{}, true, route, 1);
    PrintLatency((std::to_string(ms) + " ms").c_str(), 1, one, floor, straight);
    const Measure m = ImportInChild(workbook, TRoundTripSavings{}, true, route);
    PrintLatency((std::to_string(ms) + " ms").c_str(), MaxImportConnections, m, floor, straight);
    if (ms == 0) roundTripsPerRow = static_cast<double>(one.roundTrips) / one.rows;
  }
  // The part of a row straight to the server that its round trips take, each at the price
  // of the cheapest one the driver makes (SELECT 1 in autocommit, timed before and after).
  const double straightMs = straight.seconds * 1000 / straight.rows;
  std::printf(
      "  round trips at the floor's price: %.1f a row x %.1f us = %.2f ms of the direct row's %.2f ms "
      "(%.0f %%)\n",
      roundTripsPerRow, straightFloor.statement * 1e6, roundTripsPerRow * straightFloor.statement * 1000, straightMs,
      roundTripsPerRow * straightFloor.statement * 1000 / straightMs * 100);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  bool memoryOnly = false;
  bool latency = false;
  bool savingsOnly = false;
  std::vector<fs::path> workbooks;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--memory-only") == 0) {
      memoryOnly = true;
    } else if (std::strcmp(argv[i], "--latency") == 0) {
      latency = true;
    } else if (std::strcmp(argv[i], "--savings-only") == 0) {
      savingsOnly = true;
    } else {
      workbooks.emplace_back(argv[i]);
    }
  }
  if (workbooks.empty()) {
    std::cerr << "usage: quorvix_bench_import [--memory-only | --latency | --savings-only] WORKBOOK...\n";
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
    earlier.writesWithCommit = false;
    TRoundTripSavings none;
    none.describeOnce = none.prepareOnce = none.autocommit = none.rowTransactions = none.runCache =
        none.savepointWithStatement = none.beginWithStatement = none.writesWithCommit = false;
    const auto settings = test::SandboxSettings::FromEnvironment();
    for (const auto& workbook : workbooks) {
      if (latency) {
        LatencyRuns(workbook);
        continue;
      }
      std::printf("%s\n", workbook.filename().c_str());
      std::fflush(stdout);
      const Floors before = FloorSeconds();
      const Measure now = ImportInChild(workbook, TRoundTripSavings{});
      const Measure unreported = memoryOnly ? Measure{} : ImportInChild(workbook, TRoundTripSavings{}, false);
      const Measure alone = memoryOnly ? Measure{} : ImportInChild(workbook, earlier);
      const Measure old = memoryOnly || savingsOnly ? Measure{} : ImportInChild(workbook, none);
      Measure tripsNow;
      Measure tripsAlone;
      if (!memoryOnly) {
        const bench::LatencyProxy relay(settings.host, settings.port, std::chrono::milliseconds(0));
        tripsNow = ImportInChild(workbook, TRoundTripSavings{}, true, Route{&relay});
        tripsAlone = ImportInChild(workbook, earlier, true, Route{&relay});
      }
      const Floors after = FloorSeconds();
      const Floors floors{(before.statement + after.statement) / 2, (before.call + after.call) / 2, 0};
      std::printf("  floor through the driver: %.1f us a trivial procedure call, %.1f us a trivial statement\n",
                  floors.call * 1e6, floors.statement * 1e6);
      Print("program", now, floors, memoryOnly ? nullptr : &tripsNow);
      if (!memoryOnly) {
        Print("no report", unreported, floors);
        Print("before", alone, floors, &tripsAlone);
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

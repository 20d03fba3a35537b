// How an import run groups and saves its database work: each row stored whole or not at
// all, a failure the catalogues let pass that spoils nothing, and names and ids that
// repeat down the sheet read once per run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "WizardHarness.h"
#include "db/DBManagerClass.h"
#include "support/RoundTripCounter.h"

namespace quorvix::test {
namespace {

using Lines = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

class ImportRoundTrips : public ::testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Engines, ImportRoundTrips, ::testing::Values("SQL", "ORACLE"));

int Count(const FreshDatabase& db, const std::string& sql) { return std::stoi(db.Scalar(sql)); }

// Every CI-profile link the import writes fails, as a lost connection would.
void RefuseProfileLinks(const FreshDatabase& db) {
  db.Execute(
      "CREATE FUNCTION refuse_link() RETURNS trigger LANGUAGE plpgsql AS $$ "
      "BEGIN RAISE EXCEPTION 'enlace rechazado'; END $$");
  db.Execute(
      "CREATE TRIGGER refuse_link BEFORE INSERT ON ci_group_profile_item "
      "FOR EACH ROW EXECUTE FUNCTION refuse_link()");
}

TEST_P(ImportRoundTrips, ARowThatFailsLeavesNothingOfItself) {
  WizardHarness h;
  // The second row's CI-profile link is its last write: everything before it must go too.
  RefuseProfileLinks(h.Db());
  const int links = Count(h.Db(), "SELECT count(*) FROM ci_countable_support");
  h.Connect(GetParam(), "rollback.xlsx");
  h.Choose(1, 12);
  h.RunImport(false);
  ASSERT_EQ(h.View().errors.size(), 1u);

  EXPECT_EQ(h.Db().Query("SELECT fl_str_name FROM ci_configuration_item WHERE fl_str_name LIKE 'PORTATIL-4%'"),
            (Rows{{"PORTATIL-400"}}));
  EXPECT_EQ(Count(h.Db(), "SELECT count(*) FROM krx_catalog_code WHERE code_additional = 'MarcaUno'"), 1);
  for (const char* added : {"MarcaDos", "Ciudad Nueva"}) {
    EXPECT_EQ(
        Count(h.Db(), std::string("SELECT count(*) FROM krx_catalog_code WHERE code_additional = '") + added + "'"), 0)
        << added;
  }
  EXPECT_EQ(Count(h.Db(), "SELECT count(*) FROM krx_status WHERE stat_name = 'Estado Nuevo'"), 0);
  EXPECT_EQ(Count(h.Db(), "SELECT count(*) FROM ci_countable_support"), links);
  EXPECT_EQ(h.Db().Query("SELECT fl_str_value FROM krx_additional_field_value WHERE fl_str_value IN ('Azul', 'Verde')"),
            (Rows{{"Azul"}}));

  const auto log = h.CloseAndReadLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "Proceso iniciado");
  EXPECT_EQ(log[2], "El CI : PORTATIL-400 fue guardado. Registro 1");
  EXPECT_EQ(log[3].rfind("Proceso interrumpido en el registro 2: ", 0), 0u) << log[3];
  // The driver's message, however many lines it had, is one line of the log.
  EXPECT_EQ(log[3].find_first_of("\r\n\t"), std::string::npos) << log[3];
  // The rolled-back row added nothing: the field defined before the rows and the first
  // row's brand are all the summary names.
  EXPECT_EQ(h.Wizard().Summary().added,
            (std::vector<TAddition>{{"Campos adicionales", "Color", 0}, {"Marcas", "MarcaUno", 1}}));
}

TEST_P(ImportRoundTrips, ARowRunAgainAfterAFailureIsStoredWhole) {
  WizardHarness h;
  RefuseProfileLinks(h.Db());
  h.Connect(GetParam(), "rollback.xlsx");
  h.Choose(1, 12);
  h.RunImport(false);
  ASSERT_EQ(h.View().errors.size(), 1u);

  h.Db().Execute("DROP TRIGGER refuse_link ON ci_group_profile_item");
  h.Choose(1, 12);
  h.RunImport(false);
  ASSERT_EQ(h.View().errors.size(), 1u) << h.View().errors.back();
  EXPECT_EQ(Count(h.Db(), "SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'PORTATIL-4%'"), 3);
  EXPECT_EQ(Count(h.Db(), "SELECT count(*) FROM krx_catalog_code WHERE code_additional = 'MarcaDos'"), 1);
  EXPECT_EQ(h.Db().Query("SELECT i.fl_str_name, g.fl_str_profile_id IS NOT NULL, s.fl_int_countablesupport_id "
                         "FROM ci_configuration_item i "
                         "JOIN ci_group_profile_item g ON g.fl_int_ci_id = i.fl_int_ci_id "
                         "JOIN ci_countable_support s ON s.fl_int_ci_id = i.fl_int_ci_id "
                         "WHERE i.fl_str_name = 'PORTATIL-401'"),
            (Rows{{"PORTATIL-401", "t", "1"}}));
}

TEST_P(ImportRoundTrips, AFailedSupportLinkSpoilsNothingElseOfTheRow) {
  WizardHarness h;
  // A support procedure that raises, where it would usually answer with a code: the
  // catalogue lets the error pass and the row goes on.
  h.Db().Execute(
      "CREATE OR REPLACE PROCEDURE prc_countable_support(i_operation varchar, i_ci_id integer, "
      "i_countablesupport_id integer, i_supportdoc_id integer, i_language integer, i_option varchar, "
      "INOUT o_err_cod integer, INOUT o_err_msg varchar) LANGUAGE plpgsql AS $$ "
      "BEGIN RAISE EXCEPTION 'soporte no disponible'; END $$");
  h.Connect(GetParam(), "rollback.xlsx");
  h.Choose(1, 12);
  h.RunImport(false);
  ASSERT_TRUE(h.View().errors.empty()) << h.View().errors.front();
  EXPECT_EQ(h.Wizard().Summary().stored, 3);
  EXPECT_EQ(h.Db().Query("SELECT v.fl_str_value, g.fl_str_profile_id IS NOT NULL FROM ci_configuration_item i "
                         "JOIN krx_additional_field_value v ON v.fl_int_item_id = i.fl_int_ci_id "
                         "JOIN ci_group_profile_item g ON g.fl_int_ci_id = i.fl_int_ci_id "
                         "WHERE i.fl_str_name = 'PORTATIL-401'"),
            (Rows{{"Verde", "t"}}));
  const auto log = h.CloseAndReadLog();
  EXPECT_EQ(log[3], "El CI : PORTATIL-401 fue guardado. Registro 2");
}

// The connection lost in the middle of a row: the run ends with the error shown and
// logged, the row in hand leaves nothing, and a second run stores the rest once.
TEST_P(ImportRoundTrips, ALostConnectionEndsTheRunAndNothingIsStoredTwice) {
  WizardHarness h;
  h.Connect(GetParam(), "many.xlsx");
  h.Choose(1, 12);
  auto& view = h.View();
  h.CutConnectionsOnceStored(5);
  h.RunImport(false);
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_FALSE(h.Wizard().IsImporting());
  const int stored = Count(h.Db(), "SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'EQUIPO-%'");
  EXPECT_EQ(stored, h.Wizard().Summary().stored);

  // Connected again (as Next on page two does), the same workbook once more.
  TDBManager::Instance().Connect(h.Wizard().GetConnectionString(), GetParam());
  h.RunImport(false);
  ASSERT_EQ(view.errors.size(), 1u) << view.errors.back();
  EXPECT_EQ(Count(h.Db(), "SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'EQUIPO-%'"), 650);
  EXPECT_EQ(Count(h.Db(),
                  "SELECT count(DISTINCT lower(fl_str_name)) FROM ci_configuration_item "
                  "WHERE fl_str_name LIKE 'EQUIPO-%'"),
            650);
  // The first run's log, kept in the history when the second began, says where it ended.
  h.CloseAndReadLog();
  const auto earlier = h.EarlierLogs();
  ASSERT_EQ(earlier.size(), 1u);
  const auto log = WizardHarness::ReadLog(earlier[0]);
  EXPECT_NE(
      std::find_if(log.begin(), log.end(),
                   [](const std::string& line) { return line.rfind("Proceso interrumpido en el registro", 0) == 0; }),
      log.end());
}

// How many statements of each kind a run of repeats.xlsx sends.
struct Reads {
  std::map<std::string, int> counts;
  Rows stored;
  int missingCostCenters = 0;
};

Reads RunRepeats(const char* engine, bool runCache, const char* workbook = "repeats.xlsx") {
  WizardHarness h;
  h.Connect(engine, workbook);
  h.Choose(1, 12);
  auto& manager = TDBManager::Instance();
  TRoundTripSavings savings = manager.RoundTripSavings();
  savings.runCache = runCache;
  manager.SetRoundTripSavings(savings);
  auto recorder = std::make_shared<TStatementRecorder>();
  manager.SetStatementTracer(recorder);
  h.RunImport(false);
  manager.SetStatementTracer(nullptr);
  EXPECT_TRUE(h.View().errors.empty()) << h.View().errors.front();

  Reads reads;
  reads.missingCostCenters = h.Wizard().Summary().missingCostCenters;
  for (const auto& statement : recorder->Statements()) {
    // A procedure by its name, a query by the first table it names.
    std::string key = statement.name;
    if (statement.kind == TTracedStatement::Kind::Query) {
      const auto from = key.find("FROM ");
      const auto table = from != std::string::npos ? from + 5 : key.find("INTO ") + 5;
      key = key.substr(table, key.find(' ', table) - table);
    }
    if (const TParam* kind = statement.params.FindParam("i_cata_description")) key += " " + kind->AsString();
    if (const TParam* kind = statement.params.FindParam("kind")) key += " " + kind->AsString();
    ++reads.counts[key];
  }
  reads.stored = h.Db().Query(
      "SELECT fl_int_actual_status, fl_int_programmed_status, fl_str_model, fl_int_manufacturer_id, "
      "fl_int_retailer_id, fl_int_measureunit, fl_int_incharge_id, fl_str_brand_id, fl_str_costcenter_id, "
      "p.fl_str_department_id, p.fl_str_city_id FROM ci_configuration_item i "
      "JOIN ci_profile_item p ON p.fl_int_ci_id = i.fl_int_ci_id "
      "WHERE fl_str_name LIKE 'PORTATIL-50%' ORDER BY fl_str_name");
  return reads;
}

TEST_P(ImportRoundTrips, NamesAndIdsThatRepeatAreReadOncePerRun) {
  const Reads once = RunRepeats(GetParam(), true);
  const Reads each = RunRepeats(GetParam(), false);
  ASSERT_EQ(once.stored.size(), 3u);
  EXPECT_EQ(once.stored, each.stored);
  for (std::size_t i = 1; i < once.stored.size(); ++i) EXPECT_EQ(once.stored[i], once.stored[0]);

  // Reads: once per name or id with the run's memory (two vendors, two statuses, the
  // vendors' cities and the row's), once a row without it.
  const std::map<std::string, int> reads = {{"PRC_KRX_PROVIDER", 2},
                                            {"PRC_USERS", 1},
                                            {"PRC_CATEGORY_ITEM", 1},
                                            {"KRX_STATUS", 2},
                                            {"PRC_KRX_STATUS", 2},
                                            {"USUARIOS", 1},
                                            {"krx_catalog_code BRAND", 1},
                                            {"krx_catalog_code MODEL", 1},
                                            {"COST_CENTER", 1},
                                            {"PRC_KRX_CATALOG BRAND", 1},
                                            {"PRC_KRX_CATALOG CITY", 3},
                                            {"PRC_KRX_CATALOG COST_CENTER", 1},
                                            {"PRC_KRX_CATALOG MEASURE_UNIT", 2}};
  for (const auto& [read, distinct] : reads) {
    EXPECT_EQ(once.counts.count(read) ? once.counts.at(read) : 0, distinct) << read;
    EXPECT_EQ(each.counts.count(read) ? each.counts.at(read) : 0, 3 * distinct) << read;
  }
  // Writes: every row sends its own.
  for (const char* write : {"PRC_CONFIGURATION_ITEM", "CI_GROUP_PROFILE_ITEM", "ASC_SEQUENCE_ADM"}) {
    ASSERT_TRUE(once.counts.count(write)) << write;
    EXPECT_EQ(once.counts.at(write), each.counts.at(write)) << write;
  }
}

// A cost centre the CMDB lacks is one no row of the run can add: it is asked for once,
// and every row still reports it missing.
TEST_P(ImportRoundTrips, ACostCentreNotFoundIsAskedForOncePerRun) {
  Reads once = RunRepeats(GetParam(), true, "missing_cost_centre.xlsx");
  Reads each = RunRepeats(GetParam(), false, "missing_cost_centre.xlsx");
  EXPECT_EQ(once.counts["COST_CENTER"], 1);
  EXPECT_EQ(each.counts["COST_CENTER"], 3);
  EXPECT_EQ(once.missingCostCenters, 3);
  EXPECT_EQ(each.missingCostCenters, 3);
}

// A run through a counter of the round trips on the wire, with every savepoint sent
// together with the call it guards or in a trip of its own.
struct Wire {
  long trips = 0;
  int guardedCalls = 0;
  Lines log;
  Rows stored;
  int rowsStored = 0;
  int failedRows = 0;
  int errors = 0;
  std::vector<TAddition> added;
};

// Two runs of the same sheet that must end alike, whatever their round trips.
void ExpectSameOutcome(const Wire& together, const Wire& alone) {
  EXPECT_EQ(together.log, alone.log);
  EXPECT_EQ(together.stored, alone.stored);
  EXPECT_EQ(together.rowsStored, alone.rowsStored);
  EXPECT_EQ(together.failedRows, alone.failedRows);
  EXPECT_EQ(together.errors, alone.errors);
  EXPECT_EQ(together.added, alone.added);
}

Wire RunThroughCounter(const char* engine, const char* workbook, bool together, bool supportFails,
                       bool beginTogether = true, const std::vector<std::string>& setUp = {},
                       bool writesWithCommit = true) {
  WizardHarness h;
  for (const auto& sql : setUp) h.Db().Execute(sql);
  if (supportFails) {
    h.Db().Execute(
        "CREATE OR REPLACE PROCEDURE prc_countable_support(i_operation varchar, i_ci_id integer, "
        "i_countablesupport_id integer, i_supportdoc_id integer, i_language integer, i_option varchar, "
        "INOUT o_err_cod integer, INOUT o_err_msg varchar) LANGUAGE plpgsql AS $$ "
        "BEGIN RAISE EXCEPTION 'soporte no disponible'; END $$");
  }
  // One connection: the round trips counted are one connection's.
  h.UseConnections(1);
  RoundTripCounter counter(h.Db().Settings().host, h.Db().Settings().port);
  auto& manager = TDBManager::Instance();
  TRoundTripSavings savings = manager.RoundTripSavings();
  savings.savepointWithStatement = together;
  savings.beginWithStatement = beginTogether;
  savings.writesWithCommit = writesWithCommit;
  manager.SetRoundTripSavings(savings);
  h.Connect(engine, workbook, counter.Port());
  h.Choose(1, 12);
  auto recorder = std::make_shared<TStatementRecorder>();
  manager.SetStatementTracer(recorder);
  const long before = counter.Trips();
  h.RunImport(false);
  Wire wire;
  wire.trips = counter.Trips() - before;
  manager.SetStatementTracer(nullptr);
  for (const char* guarded : {"PRC_COUNTABLE_SUPPORT", "PRC_KRX_STATUS", "PRC_CI_STATUSBYCATEGORY"}) {
    wire.guardedCalls += static_cast<int>(recorder->Calls(guarded).size());
  }
  wire.rowsStored = h.Wizard().Summary().stored;
  wire.failedRows = h.Wizard().Summary().failedRows;
  wire.errors = static_cast<int>(h.View().errors.size());
  wire.added = h.Wizard().Summary().added;
  wire.stored = h.Db().Query(
      "SELECT i.fl_str_name, i.fl_int_actual_status, i.fl_str_brand_id, "
      "(SELECT count(*) FROM ci_countable_support s WHERE s.fl_int_ci_id = i.fl_int_ci_id), "
      "(SELECT string_agg(v.fl_str_value, ',' ORDER BY v.fl_str_value) FROM krx_additional_field_value v "
      " WHERE v.fl_int_item_id = i.fl_int_ci_id), "
      "(SELECT count(*) FROM ci_group_profile_item g WHERE g.fl_int_ci_id = i.fl_int_ci_id) "
      "FROM ci_configuration_item i ORDER BY i.fl_str_name");
  wire.log = h.CloseAndReadLog();
  return wire;
}

// A guarded call (a support link, a status write) to a procedure already described costs
// no round trip of its own for its savepoint, and the run ends exactly as with the
// savepoint sent alone: the same log, the same rows stored with the same links and
// values, the same counts.
TEST_P(ImportRoundTrips, ASavepointTravelsWithTheCallItGuards) {
  for (const bool supportFails : {false, true}) {
    for (const char* workbook : {"full.xlsx", "rollback.xlsx"}) {
      SCOPED_TRACE(std::string(workbook) + (supportFails ? ", every support link fails" : ""));
      const Wire together = RunThroughCounter(GetParam(), workbook, true, supportFails);
      const Wire alone = RunThroughCounter(GetParam(), workbook, false, supportFails);
      ExpectSameOutcome(together, alone);
      EXPECT_EQ(together.guardedCalls, alone.guardedCalls);
      EXPECT_GT(together.guardedCalls, 0);
      // A procedure's first call waits for its description, which the savepoint goes
      // before; rollback.xlsx calls each guarded procedure once, full.xlsx some again.
      if (std::string(workbook) == "full.xlsx") {
        EXPECT_LT(together.trips, alone.trips);
      } else {
        EXPECT_LE(together.trips, alone.trips);
      }
    }
  }
}

// A row's BEGIN goes with its first call: the run ends exactly as with BEGIN sent alone,
// in fewer round trips.
TEST_P(ImportRoundTrips, ARowsBeginTravelsWithItsFirstCall) {
  for (const char* workbook : {"full.xlsx", "rollback.xlsx", "repeats.xlsx"}) {
    SCOPED_TRACE(workbook);
    const Wire together = RunThroughCounter(GetParam(), workbook, true, false, true);
    const Wire alone = RunThroughCounter(GetParam(), workbook, true, false, false);
    ExpectSameOutcome(together, alone);
    EXPECT_LT(together.trips, alone.trips);
  }
}

// A row whose store, its first call, fails: the row is reported with the database's
// message word for word as when BEGIN went alone, nothing of it stays, and the run goes
// on as it did.
TEST_P(ImportRoundTrips, AFailedFirstCallOfARowEndsItAsBefore) {
  const std::vector<std::string> refuseStore = {
      "CREATE FUNCTION refuse_item() RETURNS trigger LANGUAGE plpgsql AS $$ "
      "BEGIN RAISE EXCEPTION 'equipo % rechazado', NEW.fl_str_name; END $$",
      "CREATE TRIGGER refuse_item BEFORE INSERT ON ci_configuration_item FOR EACH ROW "
      "WHEN (NEW.fl_str_name = 'PORTATIL-401') EXECUTE FUNCTION refuse_item()"};
  const Wire together = RunThroughCounter(GetParam(), "rollback.xlsx", true, false, true, refuseStore);
  const Wire alone = RunThroughCounter(GetParam(), "rollback.xlsx", true, false, false, refuseStore);
  ExpectSameOutcome(together, alone);
  EXPECT_EQ(std::count_if(together.log.begin(), together.log.end(),
                          [](const std::string& line) {
                            return line.find("equipo PORTATIL-401 rechazado") != std::string::npos &&
                                   line.find("Registro 2") != std::string::npos;
                          }),
            1)
      << ::testing::PrintToString(together.log);
  for (const auto& row : together.stored) EXPECT_NE(row[0], "PORTATIL-401");
  EXPECT_EQ(together.rowsStored, 2);
}

// A row's closing writes (support links, additional values, list options, the CI-profile
// link) go with its COMMIT, in one message: the run ends exactly as with each write sent
// alone. When one of them fails there, the row returns to before them and makes them again
// one by one: a support link's failure lets the row go on, a CI-profile link that fails
// ends the run at that row, with that write's message, as it did.
TEST_P(ImportRoundTrips, ARowsClosingWritesGoWithItsCommit) {
  const std::vector<std::string> refuseLinks = {
      "CREATE FUNCTION refuse_link() RETURNS trigger LANGUAGE plpgsql AS $$ "
      "BEGIN RAISE EXCEPTION 'enlace rechazado'; END $$",
      "CREATE TRIGGER refuse_link BEFORE INSERT ON ci_group_profile_item "
      "FOR EACH ROW EXECUTE FUNCTION refuse_link()"};
  const std::vector<std::string> refuseGreen = {
      "CREATE FUNCTION refuse_green() RETURNS trigger LANGUAGE plpgsql AS $$ "
      "BEGIN RAISE EXCEPTION 'valor % rechazado', NEW.fl_str_value; END $$",
      "CREATE TRIGGER refuse_green BEFORE INSERT ON krx_additional_field_value FOR EACH ROW "
      "WHEN (NEW.fl_str_value = 'Verde') EXECUTE FUNCTION refuse_green()"};
  struct Case {
    const char* workbook;
    bool supportFails;
    std::vector<std::string> setUp;
    const char* failure;  // what every run of the case logs, if anything fails
  };
  const Case cases[] = {
      {"full.xlsx", false, {}, nullptr},
      {"repeats.xlsx", false, {}, nullptr},
      {"rollback.xlsx", false, {}, nullptr},
      {"repeated_names.xlsx", false, {}, nullptr},
      {"full.xlsx", true, {}, nullptr},
      {"rollback.xlsx", false, refuseLinks, "enlace rechazado"},
      // The value procedure answers a refusal with a code: the row is stored without it.
      {"rollback.xlsx", false, refuseGreen, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.workbook) + (c.supportFails ? ", every support link fails" : "") +
                 (c.failure ? std::string(", ") + c.failure : ""));
    const Wire together = RunThroughCounter(GetParam(), c.workbook, true, c.supportFails, true, c.setUp, true);
    const Wire alone = RunThroughCounter(GetParam(), c.workbook, true, c.supportFails, true, c.setUp, false);
    ExpectSameOutcome(together, alone);
    EXPECT_GT(together.rowsStored, 0);
    if (c.failure != nullptr) {
      EXPECT_EQ(together.errors, 1);
      EXPECT_NE(together.log.back().find(c.failure), std::string::npos) << together.log.back();
    } else if (!c.supportFails) {
      EXPECT_LT(together.trips, alone.trips);
    }
  }
}

// The next row's name check goes with a row's COMMIT, inside its transaction: a name the
// row has just stored is taken for the next row, whatever its letter case, as when the
// check went alone after the COMMIT.
TEST_P(ImportRoundTrips, TheNextRowsNameCheckGoesWithTheCommit) {
  const Wire together = RunThroughCounter(GetParam(), "repeated_names.xlsx", true, false, true, {}, true);
  const Wire alone = RunThroughCounter(GetParam(), "repeated_names.xlsx", true, false, true, {}, false);
  ExpectSameOutcome(together, alone);
  EXPECT_EQ(together.rowsStored, 3);
  Rows names;
  for (const auto& row : together.stored) {
    if (row[0].rfind("PORTATIL-8", 0) == 0) names.push_back({row[0]});
  }
  EXPECT_EQ(names, (Rows{{"PORTATIL-800"}, {"PORTATIL-801"}, {"PORTATIL-802"}}));
  for (const char* taken : {"portatil-800", "PORTATIL-801", "Portatil-802"}) {
    EXPECT_EQ(std::count_if(together.log.begin(), together.log.end(),
                            [&](const std::string& line) {
                              return line.find(taken) != std::string::npos &&
                                     line.find("guardado") == std::string::npos;
                            }),
              1)
        << taken << ::testing::PrintToString(together.log);
  }
  EXPECT_LT(together.trips, alone.trips);
}

}  // namespace
}  // namespace quorvix::test

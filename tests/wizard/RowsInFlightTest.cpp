// An import on two connections, one row's COMMIT in flight while the next row is read and
// stored: it ends exactly as the same import one row after another, on every test
// workbook and both engine forms, and when things go wrong with a row in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WizardHarness.h"
#include "db/DBManagerClass.h"
#include "support/RoundTripCounter.h"

namespace quorvix::test {
namespace {

using Lines = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

// What a run leaves: its log, its report without the items' ids, what is stored and its
// counts.
struct Outcome {
  Lines log;
  Lines report;
  Rows stored;
  Rows added;  // codes, statuses, links and options in the database
  TImportSummary summary;
  int errors = 0;
};

// A report line with the stored item's id (the fifth field) left out: ids come from the
// database's counters.
std::string WithoutId(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (const char c : line) {
    if (c == ';') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  if (fields.size() > 4) fields[4] = "";
  std::string joined;
  for (std::size_t i = 0; i < fields.size(); ++i) joined += (i > 0 ? ";" : "") + fields[i];
  return joined;
}

struct ImportCase {
  ImportCase(std::string engineName, std::string workbookName)
      : engine(std::move(engineName)), workbook(std::move(workbookName)) {}
  std::string engine;
  std::string workbook;
  int connections = 1;
  std::vector<std::string> setUp;  // statements run on the database first
  int stopAtStored = 0;            // Cancelar (and yes) once this many rows are stored
  int stopAtRecord = 0;            // Cancelar (and yes) once this record's outcome is shown
  bool supportFails = false;
  bool skipBadRows = false;
};

Outcome RunImport(const ImportCase& run) {
  WizardHarness h;
  for (const auto& sql : run.setUp) h.Db().Execute(sql);
  if (run.supportFails) {
    h.Db().Execute(
        "CREATE OR REPLACE PROCEDURE prc_countable_support(i_operation varchar, i_ci_id integer, "
        "i_countablesupport_id integer, i_supportdoc_id integer, i_language integer, i_option varchar, "
        "INOUT o_err_cod integer, INOUT o_err_msg varchar) LANGUAGE plpgsql AS $$ "
        "BEGIN RAISE EXCEPTION 'soporte no disponible'; END $$");
  }
  h.UseConnections(run.connections);
  h.Wizard().SetSkipBadRows(run.skipBadRows);
  h.Connect(run.engine, run.workbook);
  h.Choose(1, 12);
  auto& view = h.View();
  if (run.stopAtStored > 0 || run.stopAtRecord > 0) {
    view.answers = {true};
    view.onYield = [&] {
      const bool storedEnough = run.stopAtStored > 0 && h.Wizard().Summary().stored >= run.stopAtStored;
      const bool shownEnough =
          run.stopAtRecord > 0 && !view.progressPositions.empty() && view.progressPositions.back() >= run.stopAtRecord;
      if ((storedEnough || shownEnough) && view.questions.empty()) h.Wizard().BtCancelClick();
    };
    h.ClickNext();
    view.onYield = nullptr;
  } else {
    h.RunImport(false);
  }
  Outcome outcome;
  outcome.summary = h.Wizard().Summary();
  outcome.errors = static_cast<int>(view.errors.size());
  outcome.stored = h.Db().Query(
      "SELECT i.fl_str_name, i.fl_int_actual_status, i.fl_int_programmed_status, i.fl_str_brand_id, "
      "i.fl_str_model, i.fl_dt_reponsability, p.fl_str_city_id, p.fl_txt_address, "
      "(SELECT string_agg(s.fl_int_countablesupport_id::text, ',' ORDER BY 1) FROM ci_countable_support s "
      " WHERE s.fl_int_ci_id = i.fl_int_ci_id), "
      "(SELECT string_agg(f.fl_str_name || '=' || v.fl_str_value, ',' ORDER BY 1) FROM krx_additional_field_value v "
      " JOIN krx_additional_field f ON f.fl_int_id = v.fl_int_field_id WHERE v.fl_int_item_id = i.fl_int_ci_id), "
      "(SELECT string_agg(g.fl_str_profile_id, ',') FROM ci_group_profile_item g WHERE g.fl_int_ci_id = "
      "i.fl_int_ci_id) "
      "FROM ci_configuration_item i LEFT JOIN ci_profile_item p ON p.fl_int_ci_id = i.fl_int_ci_id "
      "ORDER BY i.fl_str_name");
  outcome.added = h.Db().Query(
      "SELECT 'code', k.cata_description, c.code_additional, c.code_value FROM krx_catalog_code c "
      "JOIN krx_catalog k ON k.cata_id = c.code_cata_id "
      "UNION ALL SELECT 'status', stat_name, stat_description, '' FROM krx_status "
      "UNION ALL SELECT 'link', s.stat_name, b.fl_int_category_id::text, '' FROM ci_status_by_category b "
      "JOIN krx_status s ON s.stat_id = b.fl_int_status_id "
      "UNION ALL SELECT 'option', f.fl_str_name, o.fl_str_value, '' FROM krx_additional_field_option o "
      "JOIN krx_additional_field f ON f.fl_int_id = o.fl_int_field_id ORDER BY 1, 2, 3, 4");
  outcome.log = h.CloseAndReadLog();
  std::ifstream report(h.LogFolder() / "Quorvix.csv");
  for (std::string line; std::getline(report, line);) outcome.report.push_back(WithoutId(line));
  return outcome;
}

void ExpectSame(const Outcome& two, const Outcome& one) {
  EXPECT_EQ(two.log, one.log);
  EXPECT_EQ(two.report, one.report);
  EXPECT_EQ(two.stored, one.stored);
  EXPECT_EQ(two.added, one.added);
  EXPECT_EQ(two.summary.added, one.summary.added);
  EXPECT_EQ(two.summary.rowsRead, one.summary.rowsRead);
  EXPECT_EQ(two.summary.stored, one.summary.stored);
  EXPECT_EQ(two.summary.namesTaken, one.summary.namesTaken);
  EXPECT_EQ(two.summary.refused, one.summary.refused);
  EXPECT_EQ(two.summary.failedRows, one.summary.failedRows);
  EXPECT_EQ(two.summary.missingProviders, one.summary.missingProviders);
  EXPECT_EQ(two.summary.missingUsers, one.summary.missingUsers);
  EXPECT_EQ(two.summary.missingCostCenters, one.summary.missingCostCenters);
  EXPECT_EQ(two.errors, one.errors);
}

// The outcome on two connections, once it is shown to be the one on one.
Outcome ExpectSameOnTwoConnections(ImportCase run) {
  run.connections = 1;
  const Outcome one = RunImport(run);
  run.connections = 2;
  Outcome two = RunImport(run);
  ExpectSame(two, one);
  return two;
}

// The outcome field of a sheet row's report line (the fourth; the report's separator is
// the locale's).
std::string ReportedOutcome(const Outcome& outcome, int sheetRow) {
  for (const auto& line : outcome.report) {
    const std::string row = std::to_string(sheetRow);
    if (line.size() <= row.size() || line.rfind(row, 0) != 0 || (line[row.size()] != ',' && line[row.size()] != ';')) {
      continue;
    }
    std::size_t start = 0;
    for (int field = 0; field < 3; ++field) start = line.find(line[row.size()], start) + 1;
    return line.substr(start, line.find(line[row.size()], start) - start);
  }
  return {};
}

class RowsInFlight : public ::testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Engines, RowsInFlight, ::testing::Values("SQL", "ORACLE"));

TEST_P(RowsInFlight, EveryWorkbookEndsAsOneRowAfterAnother) {
  for (const char* workbook :
       {"full.xlsx", "repeats.xlsx", "repeated_names.xlsx", "rollback.xlsx", "taken.xlsx", "refused.xlsx",
        "conversion_error.xlsx", "missing_cost_centre.xlsx", "text_dates.xlsx", "many.xlsx"}) {
    SCOPED_TRACE(workbook);
    ExpectSameOnTwoConnections(ImportCase(GetParam(), workbook));
  }
}

// The rows really are stored on two sessions, one after the other's COMMIT has left.
TEST_P(RowsInFlight, RowsAreStoredOnBothConnections) {
  for (const int connections : {1, 2}) {
    WizardHarness h;
    h.Db().Execute("CREATE TABLE item_session (pid integer)");
    h.Db().Execute(
        "CREATE FUNCTION note_session() RETURNS trigger LANGUAGE plpgsql AS $$ "
        "BEGIN INSERT INTO item_session VALUES (pg_backend_pid()); RETURN NEW; END $$");
    h.Db().Execute(
        "CREATE TRIGGER note_session AFTER INSERT ON ci_configuration_item FOR EACH ROW "
        "EXECUTE FUNCTION note_session()");
    h.UseConnections(connections);
    h.Connect(GetParam(), "many.xlsx");
    h.Choose(1, 12);
    h.RunImport(false);
    EXPECT_EQ(h.Wizard().Summary().stored, 650);
    // Oracle's connections are renewed after 300 and 600 attempted items: three sessions each.
    const int sessions = (std::string(GetParam()) == "ORACLE" ? 3 : 1) * connections;
    EXPECT_EQ(h.Db().Scalar("SELECT count(DISTINCT pid) FROM item_session"), std::to_string(sessions));
  }
}

// The writes that went with a row's COMMIT in flight fail: the row is undone whole and
// made again one statement after another, the rows after it with it.
TEST_P(RowsInFlight, ARowWhoseCommitFailsInFlightIsMadeAgain) {
  ImportCase everySupportFails{GetParam(), "many.xlsx"};
  everySupportFails.supportFails = true;
  ExpectSameOnTwoConnections(everySupportFails);

  // The second row's CI-profile link is refused: made again, its failure ends the run
  // there, the third row, read meanwhile, not stored and not read.
  ImportCase linkRefused{GetParam(), "rollback.xlsx"};
  linkRefused.setUp = {
      "CREATE FUNCTION refuse_link() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "IF EXISTS (SELECT 1 FROM ci_configuration_item WHERE fl_int_ci_id = NEW.fl_int_ci_id "
      "AND fl_str_name = 'PORTATIL-401') THEN RAISE EXCEPTION 'enlace rechazado'; END IF; RETURN NEW; END $$",
      "CREATE TRIGGER refuse_link BEFORE INSERT ON ci_group_profile_item FOR EACH ROW EXECUTE FUNCTION refuse_link()"};
  ExpectSameOnTwoConnections(linkRefused);
  linkRefused.connections = 2;
  const Outcome two = RunImport(linkRefused);
  EXPECT_EQ(two.errors, 1);
  EXPECT_NE(two.log.back().find("enlace rechazado"), std::string::npos) << two.log.back();
  EXPECT_EQ(two.summary.stored, 1);
}

// Rows with a bad cell set aside among rows in flight.
TEST_P(RowsInFlight, ABadRowSetAsideAmongRowsInFlightEndsAsBefore) {
  for (const char* workbook : {"conversion_error.xlsx", "full.xlsx"}) {
    SCOPED_TRACE(workbook);
    ImportCase skip(GetParam(), workbook);
    skip.skipBadRows = true;
    ExpectSameOnTwoConnections(skip);
  }
}

// A store that fails, and a row that is refused, in the middle of rows in flight.
TEST_P(RowsInFlight, AFailedStoreAmongRowsInFlightEndsAsBefore) {
  ImportCase storeFails{GetParam(), "many.xlsx"};
  storeFails.setUp = {
      "CREATE FUNCTION refuse_item() RETURNS trigger LANGUAGE plpgsql AS $$ "
      "BEGIN RAISE EXCEPTION 'equipo % rechazado', NEW.fl_str_name; END $$",
      "CREATE TRIGGER refuse_item BEFORE INSERT ON ci_configuration_item FOR EACH ROW "
      "WHEN (NEW.fl_str_name = 'EQUIPO-0007') EXECUTE FUNCTION refuse_item()"};
  ExpectSameOnTwoConnections(storeFails);
}

// Record 7, stored or refused by the database (a name too long for its column), then
// record 8 that ends the run (a NUL character in its name or in another cell, a cell that
// does not convert): record 7 keeps its account (its line, its count, its report line),
// and the run ends at record 8, on any number of connections.
TEST_P(RowsInFlight, ARowThatEndsTheRunAfterAStoredOrRefusedRowLeavesThatRowsAccount) {
  for (const std::string before : {"stored", "refused"}) {
    for (const char* ending : {"nul_name", "nul_cell", "bad_cell"}) {
      const std::string workbook = "ends_after_" + before + "_" + ending + ".xlsx";
      SCOPED_TRACE(workbook);
      ImportCase run(GetParam(), workbook);
      const Outcome ended = ExpectSameOnTwoConnections(run);
      EXPECT_EQ(ended.errors, 1);
      EXPECT_EQ(ended.summary.rowsRead, 8);
      EXPECT_EQ(ended.summary.stored, before == "stored" ? 7 : 6);
      EXPECT_EQ(ended.summary.refused, before == "refused" ? 1 : 0);
      EXPECT_EQ(ended.summary.failedRows, 1);
      ASSERT_FALSE(ended.log.empty());
      EXPECT_EQ(ended.log.back().rfind("Proceso interrumpido en el registro 8: Fila 10, columna ", 0), 0u)
          << ended.log.back();
      const std::string seventh =
          before == "stored" ? "El CI : EQUIPO-0007 fue guardado. Registro 7" : ", la BD no lo guardó (";
      EXPECT_EQ(std::count_if(ended.log.begin(), ended.log.end(),
                              [&](const std::string& line) { return line.find(seventh) != std::string::npos; }),
                1);
      EXPECT_EQ(ReportedOutcome(ended, 9), before == "stored" ? "guardado" : "rechazado por la base de datos");
      EXPECT_EQ(ReportedOutcome(ended, 10), "con error");
      EXPECT_EQ(ReportedOutcome(ended, 11), "no leído");

      // With --skip-bad-rows record 8 is set aside and the run goes on to its end.
      run.skipBadRows = true;
      const Outcome skipped = ExpectSameOnTwoConnections(run);
      EXPECT_EQ(skipped.errors, 0);
      EXPECT_EQ(skipped.summary.rowsRead, 10);
      EXPECT_EQ(skipped.summary.stored, before == "stored" ? 9 : 8);
      EXPECT_EQ(skipped.summary.failedRows, 1);
    }
    // A stop asked once record 6 is stored, record 7 in hand; and once record 7's outcome
    // is shown.
    for (const int stored : {6, 0}) {
      SCOPED_TRACE(stored);
      ImportCase stop(GetParam(), "ends_after_" + before + "_nul_name.xlsx");
      stop.stopAtStored = stored;
      stop.stopAtRecord = stored == 0 ? 7 : 0;
      const Outcome stopped = ExpectSameOnTwoConnections(stop);
      EXPECT_EQ(stopped.summary.rowsRead, stored == 0 ? 7 : 6);
      EXPECT_EQ(stopped.summary.refused, stored == 0 && before == "refused" ? 1 : 0);
    }
  }
}

// Cancelar, answered yes, while rows are in flight: the run stops after the row whose
// outcome was shown; the rows after it are not read, none half stored.
TEST_P(RowsInFlight, AStopWithRowsInFlightStopsWhereOneRowAfterAnotherDoes) {
  for (const int stored : {1, 5, 40}) {
    SCOPED_TRACE(stored);
    ImportCase stop{GetParam(), "many.xlsx"};
    stop.stopAtStored = stored;
    ExpectSameOnTwoConnections(stop);
  }
}

// The database takes one connection only: the run goes on with it, says so in its log, and
// stores what one connection stores.
TEST_P(RowsInFlight, FewerConnectionsThanAskedForAreSaidAndTheRunGoesOn) {
  WizardHarness h;
  RoundTripCounter relay(h.Db().Settings().host, h.Db().Settings().port);
  relay.TakeAtMost(1);
  h.UseConnections(2);
  h.Connect(GetParam(), "repeats.xlsx", relay.Port());
  h.Choose(1, 12);
  h.RunImport(false);
  EXPECT_TRUE(h.View().errors.empty());
  EXPECT_EQ(h.Wizard().Summary().stored, 3);
  const auto log = h.CloseAndReadLog();
  // Said before the first row's line.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[2].rfind("Se pidieron 2 conexiones y la base de datos dio 1 (", 0), 0u) << log[2];
  EXPECT_NE(log[2].find("); la importación sigue con 1"), std::string::npos) << log[2];
  EXPECT_EQ(log[3], "El CI : PORTATIL-500 fue guardado. Registro 1");
}

// The connection of the row in flight is lost: the run ends with the error, nothing of a
// row is half stored, and the run made again stores every row once.
TEST_P(RowsInFlight, ALostConnectionWithRowsInFlightLosesNothing) {
  WizardHarness h;
  h.UseConnections(2);
  h.Connect(GetParam(), "many.xlsx");
  h.Choose(1, 12);
  auto& view = h.View();
  h.CutConnectionsOnceStored(20);
  h.RunImport(false);
  ASSERT_EQ(view.errors.size(), 1u);
  const auto count = [&](const std::string& sql) { return std::stoi(h.Db().Scalar(sql)); };
  EXPECT_EQ(count("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'EQUIPO-%'"),
            h.Wizard().Summary().stored);
  // Every item stored is whole: its location profile with it.
  EXPECT_EQ(count("SELECT count(*) FROM ci_configuration_item i WHERE fl_str_name LIKE 'EQUIPO-%' AND NOT EXISTS "
                  "(SELECT 1 FROM ci_profile_item p WHERE p.fl_int_ci_id = i.fl_int_ci_id)"),
            0);

  TDBManager::Instance().Connect(h.Wizard().GetConnectionString(), GetParam());
  h.RunImport(false);
  ASSERT_EQ(view.errors.size(), 1u) << view.errors.back();
  EXPECT_EQ(count("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'EQUIPO-%'"), 650);
  EXPECT_EQ(
      count("SELECT count(DISTINCT lower(fl_str_name)) FROM ci_configuration_item WHERE fl_str_name LIKE 'EQUIPO-%'"),
      650);
}

}  // namespace
}  // namespace quorvix::test

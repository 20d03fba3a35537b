// quorvix-import --preview and --report against the sandbox CMDB: a preview leaves every
// table as it was and counts what a run then adds; the report reads back intact with
// Python's csv module, for an import and for a preview.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "support/Sandbox.h"

namespace fs = std::filesystem;

namespace quorvix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Every table's rows and every sequence's position, to compare before and after.
std::map<std::string, std::string> Snapshot(const FreshDatabase& db) {
  std::map<std::string, std::string> state;
  const auto tables = db.Query(
      "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' AND table_type = 'BASE TABLE'");
  for (const auto& table : tables) {
    state[table[0]] = db.Scalar(
        "SELECT count(*) || ':' || coalesce(md5(string_agg(t::text, '|' ORDER BY t::text)), '') "
        "FROM " +
        table[0] + " t");
  }
  for (const auto& sequence : db.Query("SELECT sequencename, coalesce(last_value::text, '') FROM pg_sequences")) {
    state["sequence " + sequence[0]] = sequence[1];
  }
  return state;
}

// Rows of the tables a run adds to, by what the preview's summary calls them.
std::map<std::string, int> Counts(const FreshDatabase& db) {
  const std::pair<const char*, const char*> tables[] = {
      {"items", "ci_configuration_item"}, {"codes", "krx_catalog_code"},
      {"statuses", "krx_status"},         {"links", "ci_status_by_category"},
      {"fields", "krx_additional_field"}, {"options", "krx_additional_field_option"},
  };
  std::map<std::string, int> counts;
  for (const auto& [name, table] : tables)
    counts[name] = std::stoi(db.Scalar(std::string("SELECT count(*) FROM ") + table));
  return counts;
}

// The preview's new names over every catalogue: the indented lines under their heading.
int NewCodes(const std::string& out) {
  int total = 0;
  bool under = false;
  for (const auto& line : Lines(out)) {
    if (line.rfind("  Nombres nuevos por catálogo", 0) == 0) {
      under = true;
    } else if (under && line.rfind("    ", 0) == 0) {
      total += std::stoi(line.substr(line.find_last_of(' ') + 1));
    } else {
      under = false;
    }
  }
  return total;
}

class PreviewCommand : public ::testing::TestWithParam<const char*> {};

// Statuses, a new list option, new brands, cities and companies, additional fields and a
// name already there: the preview sends none of it, and the run after it adds what the
// preview counted.
TEST_P(PreviewCommand, WritesNothingAndCountsWhatTheRunThenAdds) {
  const FreshDatabase db;
  const ToolFolder folder;
  auto arguments = ConnectionArguments(folder, db, GetParam());
  arguments.insert(arguments.end(), {"--workbook", WizardWorkbook("full.xlsx"), "--project", "1", "--category", "12"});
  auto previewArguments = arguments;
  previewArguments.push_back("--preview");

  const auto before = Snapshot(db);
  const auto preview = RunImportTool(previewArguments, WithPassword(db.Settings().password));
  EXPECT_EQ(preview.status, 0) << preview.err;
  EXPECT_EQ(Snapshot(db), before);
  EXPECT_THAT(preview.out, HasSubstr("Solo revisión: no se guarda nada en la base de datos\n"));
  EXPECT_THAT(preview.out, HasSubstr("Se agregaría \"Acme\" a Marcas. CI : PORTATIL-101. Registro 3\n"));
  EXPECT_THAT(preview.out, HasSubstr("El CI : PORTATIL-100 se guardaría. Registro 1\n"));
  EXPECT_THAT(preview.out, HasSubstr("Resumen de la revisión (completa; no se guardó nada)\n"));
  EXPECT_THAT(preview.out, HasSubstr("Para importar, ejecute la misma orden sin --preview.\n"));

  const auto counted = Counts(db);
  const auto run = RunImportTool(arguments, WithPassword(db.Settings().password));
  ASSERT_NE(run.status, 1) << run.err;
  const auto after = Counts(db);
  const auto added = [&](const char* name) { return std::to_string(after.at(name) - counted.at(name)); };
  EXPECT_EQ(SummaryFigure(preview.out, "CI que se guardarían"), SummaryFigure(run.out, "CI guardados"));
  EXPECT_EQ(SummaryFigure(preview.out, "Nombres ya existentes"), SummaryFigure(run.out, "Nombres ya existentes"));
  EXPECT_EQ(SummaryFigure(preview.out, "CI que se guardarían"), added("items"));
  EXPECT_EQ(std::to_string(NewCodes(preview.out)), added("codes"));
  EXPECT_EQ(SummaryFigure(preview.out, "Estados nuevos"), added("statuses"));
  // A new status is linked to the category as it is added.
  EXPECT_EQ(std::to_string(std::stoi(SummaryFigure(preview.out, "Estados nuevos")) +
                           std::stoi(SummaryFigure(preview.out, "Estados que se asociarían"))),
            added("links"));
  EXPECT_EQ(SummaryFigure(preview.out, "Campos adicionales nuevos"), added("fields"));
  EXPECT_EQ(SummaryFigure(preview.out, "Opciones nuevas de campos de lista"), added("options"));
  EXPECT_NE(added("codes"), "0");
}

INSTANTIATE_TEST_SUITE_P(Engines, PreviewCommand, ::testing::Values("SQL", "ORACLE"),
                         [](const auto& test) { return std::string(test.param) == "SQL" ? "SqlServer" : "Oracle"; });

// The report's fields as Python's csv module reads them back (as UTF-8 after its
// byte-order mark), one row per line, fields separated by U+001F and line breaks inside a
// field written as \n.
std::vector<std::vector<std::string>> ReadBackWithPython(const fs::path& report, char separator) {
  const std::string script =
      "import csv, sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
      "    for row in csv.reader(f, delimiter=sys.argv[2]):\n"
      "        print('\\x1f'.join(field.replace('\\n', '\\\\n') for field in row))\n";
  const auto result = RunProcess("/usr/bin/python3", {"-c", script, report.string(), std::string(1, separator)});
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<std::vector<std::string>> rows;
  for (const auto& line : Lines(result.out)) {
    auto& fields = rows.emplace_back();
    std::size_t start = 0;
    for (std::size_t end; (end = line.find('\x1f', start)) != std::string::npos; start = end + 1) {
      fields.push_back(line.substr(start, end - start));
    }
    fields.push_back(line.substr(start));
  }
  return rows;
}

// An import of the workbook into project 1, category 12, with its report in the file.
std::vector<std::string> ReportArguments(const ToolFolder& folder, const FreshDatabase& db, const std::string& workbook,
                                         const fs::path& report) {
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(),
                   {"--workbook", workbook, "--project", "1", "--category", "12", "--report", report.string()});
  return arguments;
}

struct ReportCase {
  const char* name;
  bool preview;
  const char* locale;
  char separator;
  const char* storedOutcome;
};

class ReportCommand : public ::testing::TestWithParam<ReportCase> {};

// Names with quotes, separators and a line break, a name repeated in another case, a cell
// that ends the run and a row after it: one line per data row, in order.
TEST_P(ReportCommand, OneLinePerRowReadsBackIntact) {
  const FreshDatabase db;
  const ToolFolder folder;
  const fs::path report = folder.Path() / "informe.csv";
  auto arguments = ReportArguments(folder, db, CliWorkbook("report.xlsx"), report);
  arguments.push_back("--quiet");
  if (GetParam().preview) arguments.push_back("--preview");
  ProcessOptions options = WithPassword(db.Settings().password);
  options.environment["LC_ALL"] = GetParam().locale;
  const auto result = RunImportTool(arguments, options);
  EXPECT_EQ(result.status, 1) << result.err;

  // UTF-8 with its byte-order mark, so a spreadsheet program does not take it for the
  // legacy code page.
  EXPECT_THAT(ReadFile(report), StartsWith("\xEF\xBB\xBF"
                                           "Fila"));
  const auto rows = ReadBackWithPython(report, GetParam().separator);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_THAT(rows[0], ElementsAre("Fila", "Registro", "Nombre", "Resultado", "Id", "Mensajes"));
  const std::string first = "Equipo \"Norte\"; piso 2, ala B";
  const std::string second = "Línea 1\\nLínea 2";
  const std::string firstId = db.Scalar(
      "SELECT coalesce(max(fl_int_ci_id)::text, '') FROM ci_configuration_item "
      "WHERE fl_str_name = 'Equipo \"Norte\"; piso 2, ala B'");
  const std::string secondId = db.Scalar(
      "SELECT coalesce(max(fl_int_ci_id)::text, '') FROM ci_configuration_item "
      "WHERE fl_str_name = E'Línea 1\\nLínea 2'");
  const std::string outcome = GetParam().storedOutcome;
  const std::string verb = GetParam().preview ? " se guardaría" : " fue guardado";
  // A preview also tells the brand it would add.
  EXPECT_THAT(rows[1],
              ElementsAre("3", "1", first, outcome, firstId, EndsWith("El CI : " + first + verb + ". Registro 1")));
  EXPECT_THAT(rows[2], ElementsAre("4", "2", second, outcome, secondId, "El CI : " + second + verb + ". Registro 2"));
  EXPECT_THAT(rows[3], ElementsAre("5", "3", "EQUIPO \"NORTE\"; PISO 2, ALA B", "ya existe", "",
                                   "Error CI : EQUIPO \"NORTE\"; PISO 2, ALA B , ya existe en la BD. Registro 3"));
  ASSERT_EQ(rows[4].size(), 6u);
  EXPECT_EQ(rows[4][0] + rows[4][1] + rows[4][2] + rows[4][3], "64MALOcon error");
  EXPECT_THAT(rows[4][5], HasSubstr("Proceso interrumpido en el registro 4: "));
  EXPECT_THAT(rows[5], ElementsAre("7", "5", "DESPUÉS", "no leído", "", ""));
  // Stored rows have their ids; a preview stores none.
  EXPECT_EQ(firstId.empty(), GetParam().preview);
  EXPECT_EQ(secondId.empty(), GetParam().preview);
}

INSTANTIATE_TEST_SUITE_P(Runs, ReportCommand,
                         ::testing::Values(ReportCase{"ImportCommaDecimals", false, "es_CO.UTF-8", ';', "guardado"},
                                           ReportCase{"PreviewPointDecimals", true, "C.UTF-8", ',', "se guardaría"}),
                         [](const auto& test) { return std::string(test.param.name); });

// A row the store refuses is told apart from the rows stored, with the store's reason.
TEST(ReportCommand, ARefusedRowHasTheDatabasesReason) {
  const FreshDatabase db;
  const ToolFolder folder;
  const fs::path report = folder.Path() / "informe.csv";
  auto arguments = ReportArguments(folder, db, WizardWorkbook("refused.xlsx"), report);
  arguments.push_back("--quiet");
  const auto result = RunImportTool(arguments, WithPassword(db.Settings().password));
  EXPECT_EQ(result.status, 4) << result.err;
  const auto rows = ReadBackWithPython(report, ',');
  ASSERT_EQ(rows.size(), 4u);
  std::vector<std::string> outcomes;
  for (std::size_t i = 1; i < rows.size(); ++i) outcomes.push_back(rows[i].at(3));
  EXPECT_THAT(outcomes, ElementsAre("guardado", "rechazado por la base de datos", "guardado"));
  EXPECT_EQ(rows[2][4], "");
  EXPECT_THAT(rows[2][5], HasSubstr("la BD no lo guardó"));
}

struct Ending {
  const char* name;
  int signal;
  bool rowsAfterNamed;  // a run stopped in order names the rows it did not reach
};

class ReportOfAnEndedRun : public ::testing::TestWithParam<Ending> {};

// Stopped by SIGTERM or killed outright after its first rows: the report holds a whole
// line for each row the run finished, and they are the rows stored.
TEST_P(ReportOfAnEndedRun, KeepsTheRowsDone) {
  const FreshDatabase db;
  const ToolFolder folder;
  const fs::path report = folder.Path() / "informe.csv";
  const auto arguments = ReportArguments(folder, db, WizardWorkbook("many.xlsx"), report);
  ProcessOptions options = WithPassword(db.Settings().password);
  bool sent = false;
  options.onErrorLine = [&](pid_t pid, const std::string& line) {
    if (!sent && line.rfind("Progreso: ", 0) == 0) {
      sent = true;
      kill(pid, GetParam().signal);
    }
  };
  const auto result = RunImportTool(arguments, options);
  ASSERT_TRUE(sent);
  EXPECT_EQ(result.status, 128 + GetParam().signal) << result.err;

  const auto rows = ReadBackWithPython(report, ',');
  ASSERT_GE(rows.size(), 2u);
  int stored = 0;
  int taken = 0;
  int notRead = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 6u) << i;
    EXPECT_EQ(rows[i][0], std::to_string(i + 2));
    stored += rows[i][3] == "guardado";
    taken += rows[i][3] == "ya existe";
    notRead += rows[i][3] == "no leído";
  }
  const int inDatabase = std::stoi(db.Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_int_ci_id >= 1000"));
  EXPECT_GT(stored, 0);
  if (GetParam().rowsAfterNamed) {
    EXPECT_EQ(stored, inDatabase);
    // 650 new names and 2 taken.
    EXPECT_EQ(rows.size() - 1, 652u);
    EXPECT_EQ(stored + taken + notRead, 652);
  } else {
    // Killed between a row's commit and its line, the report is one row short.
    EXPECT_GE(inDatabase, stored);
    EXPECT_LE(inDatabase, stored + 1);
    EXPECT_EQ(notRead, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, ReportOfAnEndedRun,
                         ::testing::Values(Ending{"Stopped", SIGTERM, true}, Ending{"Killed", SIGKILL, false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorvix::test

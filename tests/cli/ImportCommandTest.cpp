// quorvix-import against the sandbox CMDB: connection failures, the lists of page three,
// the choice of project and category, and whole imports read back from the database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "CliSupport.h"
#include "support/FullWorkbookLog.h"
#include "support/PrivateSandbox.h"
#include "support/Sandbox.h"
#include "support/SilentServer.h"
#include "workbook/Workbook.h"

namespace fs = std::filesystem;

namespace quorvix::test {
namespace {

using ::testing::AllOf;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// The lines of standard output that are not the summary's.
std::vector<std::string> LogLinesOf(const std::string& out) {
  std::vector<std::string> lines;
  for (const auto& line : Lines(out)) {
    if (line.rfind("Resumen", 0) == 0) break;
    lines.push_back(line);
  }
  return lines;
}

class PasswordSource : public ::testing::TestWithParam<const char*> {};

// A wrong password and a closed port: status 3, the driver's reason, and the password
// nowhere in what the program wrote.
TEST_P(PasswordSource, ConnectionFailuresNeverShowThePassword) {
  const FreshDatabase db;
  const ToolFolder folder;
  const std::string secret = "Qz-7781-secreto;Pwd=x";
  auto arguments = ConnectionArguments(folder, db);
  ProcessOptions options = WithPassword(secret);
  if (std::string(GetParam()) == "file") {
    arguments.erase(arguments.begin() + 6, arguments.begin() + 8);
    arguments.insert(arguments.end(), {"--password-file", folder.WriteFile("password", secret + "\n")});
    options = {};
  }
  arguments.insert(arguments.end(), {"--workbook", WizardWorkbook("full.xlsx"), "--project", "1", "--category", "12"});

  const auto refused = RunImportTool(arguments, options);
  EXPECT_EQ(refused.status, 3) << refused.err;
  EXPECT_THAT(refused.err, HasSubstr("password authentication failed"));
  EXPECT_THAT(refused.Both(), AllOf(Not(HasSubstr(secret)), Not(HasSubstr("Qz-7781"))));

  auto closedPort = arguments;
  for (auto& argument : closedPort) {
    if (argument == db.Settings().host + "," + db.Settings().port) argument = db.Settings().host + ",1";
  }
  const auto unreachable = RunImportTool(closedPort, options);
  EXPECT_EQ(unreachable.status, 3) << unreachable.err;
  EXPECT_THAT(unreachable.err, HasSubstr("Connection refused"));
  EXPECT_THAT(unreachable.Both(), Not(HasSubstr("Qz-7781")));
}

INSTANTIATE_TEST_SUITE_P(Sources, PasswordSource, ::testing::Values("environment", "file"));

// Another import holding the database: status 2, the reason on standard error and in the
// run log (never left empty), and no report left with only its header.
TEST(ImportCommand, ARunRefusedByAnotherImportSaysWhyInItsLog) {
  const FreshDatabase db;
  const ToolFolder folder;
  const auto& s = db.Settings();
  PGconn* other = PQconnectdb(
      ("host=" + s.host + " port=" + s.port + " user=" + s.user + " password=" + s.password + " dbname=" + db.Name())
          .c_str());
  ASSERT_EQ(PQstatus(other), CONNECTION_OK);
  PQclear(PQexec(other, "SELECT pg_advisory_lock(5869720226750888009)"));

  auto arguments = ConnectionArguments(folder, db);
  const std::string report = (folder.Path() / "informe.csv").string();
  arguments.insert(arguments.end(), {"--workbook", WizardWorkbook("full.xlsx"), "--project", "1", "--category", "12",
                                     "--quiet", "--report", report});
  const auto refused = RunImportTool(arguments, WithPassword(s.password));
  PQfinish(other);
  EXPECT_EQ(refused.status, 2) << refused.err;
  EXPECT_THAT(refused.err, HasSubstr("Otra importación está en curso en esta base de datos"));
  EXPECT_EQ(ReadRunLog(folder.Logs() / "Quorvix.log"),
            std::vector<std::string>{"Otra importación está en curso en esta base de datos"});
  EXPECT_FALSE(fs::exists(report));
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name = 'PORTATIL-100'"), "0");
}

// Under the user's Spanish locale the system's and libpq's words come in Spanish too, and
// nothing is printed before the program's own line.
TEST(ImportCommand, TheSystemsWordsComeInTheUsersLanguage) {
  const FreshDatabase db;
  const ToolFolder folder;
  auto arguments = ConnectionArguments(folder, db);
  for (auto& argument : arguments) {
    if (argument == db.Settings().host + "," + db.Settings().port) argument = db.Settings().host + ",1";
  }
  arguments.insert(arguments.end(),
                   {"--workbook", WizardWorkbook("full.xlsx"), "--project", "1", "--category", "12", "--quiet"});
  ProcessOptions options = WithPassword("secreto");
  options.environment["LC_ALL"] = "es_CO.UTF-8";
  const auto unreachable = RunImportTool(arguments, options);
  EXPECT_EQ(unreachable.status, 3) << unreachable.err;
  EXPECT_THAT(unreachable.err, StartsWith("quorvix-import: No se pudo conectar con el servidor "));
  EXPECT_THAT(unreachable.err, AllOf(HasSubstr("Conexión rehusada"), Not(HasSubstr("Connection refused"))));
  // The run log says it too, for a scheduled run whose standard error goes nowhere.
  const auto log = ReadRunLog(folder.Logs() / "Quorvix.log");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ("quorvix-import: " + log[0] + ".\n", unreachable.err);

  const fs::path notAFolder = folder.WriteFile("not-a-folder", "a file where a folder should be\n");
  arguments.insert(arguments.end(), {"--log-dir", (notAFolder / "logs").string()});
  const auto noLog = RunImportTool(arguments, options);
  EXPECT_EQ(noLog.status, 2) << noLog.err;
  EXPECT_THAT(noLog.err, StartsWith("quorvix-import: --log-dir: No se puede importar sin el registro"));
  EXPECT_THAT(noLog.err, Not(HasSubstr("I/O error")));
}

// Runs that cannot connect write why into their log, without the password; with
// [Path] Historial=3 they never push the imports' logs out of the history: each replaces
// the one before, and the last import's log is kept.
TEST(ImportCommand, RunsThatCannotConnectKeepTheImportsLogs) {
  const FreshDatabase db;
  const ToolFolder folder;
  std::ofstream(folder.Settings() / "vskSettings.ini")
      << "[Path]\nLogs=" << folder.Logs().string()
      << "\nHistorial=3\n[ODBC]\nSQL=PostgreSQL Unicode\nORACLE=PostgreSQL Unicode\n";
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(),
                   {"--workbook", WizardWorkbook("full.xlsx"), "--project", "1", "--category", "12", "--quiet"});
  const auto imported = RunImportTool(arguments, WithPassword(db.Settings().password));
  ASSERT_EQ(imported.status, 0) << imported.err;
  const std::string importLog = ReadFile(folder.Logs() / "Quorvix.log");

  const std::string wrong = "clave-Qz-7781";
  for (int attempt = 1; attempt <= 4; ++attempt) {
    const auto refused = RunImportTool(arguments, WithPassword(wrong));
    EXPECT_EQ(refused.status, 3) << refused.err;
  }
  const auto log = ReadRunLog(folder.Logs() / "Quorvix.log");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_THAT(log[0], StartsWith("No se pudo conectar con el servidor " + db.Settings().host));
  EXPECT_THAT(log[0], HasSubstr("password authentication failed"));
  EXPECT_THAT(ReadFile(folder.Logs() / "Quorvix.log"), Not(HasSubstr(wrong)));
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(folder.Logs())) {
    if (entry.path().filename() != "Quorvix.log") kept.push_back(entry.path());
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadFile(kept[0]), importLog);
}

class ListOptions : public ::testing::TestWithParam<const char*> {};

TEST_P(ListOptions, ShowWhatPageThreeOffers) {
  const FreshDatabase db;
  const ToolFolder folder;
  const auto connection = ConnectionArguments(folder, db, GetParam());
  auto run = [&](std::vector<std::string> more) {
    auto arguments = connection;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return RunImportTool(arguments, WithPassword(db.Settings().password));
  };

  const auto projects = run({"--list-projects"});
  EXPECT_EQ(projects.status, 0) << projects.err;
  EXPECT_EQ(projects.out, "3\tProyecto Piloto\n1\tSede Central\n2\tSucursal Norte\n");
  EXPECT_THAT(projects.err, IsEmpty());

  // By name (in any letter case) or by id; parents' ids between id and name.
  const auto byName = run({"--list-categories", "sede central"});
  EXPECT_EQ(byName.status, 0) << byName.err;
  EXPECT_EQ(byName.out,
            "10\t\tHardware\n11\t10\tComputadores\n12\t11\tPortátiles\n13\t11\tServidores\n14\t10\tImpresoras\n"
            "20\t\tSoftware\n21\t20\tLicencias\n");
  const auto byId = run({"--list-categories", "2"});
  EXPECT_EQ(byId.status, 0) << byId.err;
  EXPECT_EQ(byId.out, "30\t\tEquipos de red\n31\t30\tRouters\n32\t30\tSwitches\n");
  const auto none = run({"--list-categories", "3"});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_THAT(none.out, IsEmpty());

  const auto unknown = run({"--list-categories", "Sede Sur"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_THAT(
      unknown.err,
      HasSubstr("quorvix-import: --list-categories: El proyecto \"Sede Sur\" no está en la lista; --list-projects"));

  // A listing leaves the run log of the last import alone.
  EXPECT_FALSE(fs::exists(folder.Logs() / "Quorvix.log"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ListOptions, ::testing::Values("SQL", "ORACLE"));

struct TargetChoice {
  const char* what;
  const char* project;
  const char* category;  // nullptr: not given
  const char* message;
};

void PrintTo(const TargetChoice& param, std::ostream* os) { *os << param.what; }

class TargetRefused : public ::testing::TestWithParam<TargetChoice> {};

// A project or category that page three does not offer: status 2 and nothing imported.
TEST_P(TargetRefused, WithStatusTwo) {
  const FreshDatabase db;
  const ToolFolder folder;
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(), {"--workbook", WizardWorkbook("full.xlsx"), "--project", GetParam().project});
  if (GetParam().category != nullptr) arguments.insert(arguments.end(), {"--category", GetParam().category});
  const auto result = RunImportTool(arguments, WithPassword(db.Settings().password));
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_THAT(result.err, HasSubstr(GetParam().message));
  EXPECT_THAT(result.out, IsEmpty());
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM ci_configuration_item"), "2");
}

INSTANTIATE_TEST_SUITE_P(
    PageThree, TargetRefused,
    ::testing::Values(
        TargetChoice{"UnknownProject", "Sede Sur", "12",
                     "quorvix-import: --project: El proyecto \"Sede Sur\" no está en la lista"},
        TargetChoice{"UnknownProjectId", "99", "12",
                     "quorvix-import: --project: El proyecto \"99\" no está en la lista"},
        TargetChoice{
            "CategoryOfAnotherProject", "2", "Portátiles",
            "quorvix-import: --category: La categoría \"Portátiles\" no está en la lista; --list-categories 2"},
        TargetChoice{"NoCategory", "1", nullptr, "quorvix-import: falta --category."}),
    [](const auto& test) { return std::string(test.param.what); });

// A number that is one project's id and another's name names neither: --project-id (or
// the name of the other) says which.
TEST(ImportCommand, ANumberThatIsAnIdAndANameIsRefused) {
  const FreshDatabase db;
  db.Execute("INSERT INTO zent_project (fl_int_id, fl_str_project_name) VALUES (50, '1')");
  const ToolFolder folder;
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(), {"--workbook", WizardWorkbook("taken.xlsx"), "--category", "12"});
  auto with = [&](std::vector<std::string> more) {
    auto all = arguments;
    all.insert(all.end(), more.begin(), more.end());
    return RunImportTool(all, WithPassword(db.Settings().password));
  };

  const auto ambiguous = with({"--project", "1"});
  EXPECT_EQ(ambiguous.status, 2);
  EXPECT_THAT(ambiguous.err, HasSubstr("El proyecto \"1\" es el id de \"Sede Central\" y el nombre del id 50; "
                                       "indique cuál con --project-id (1 o 50)."));
  const auto byId = with({"--project-id", "1"});
  EXPECT_EQ(byId.status, 0) << byId.err;
  EXPECT_THAT(byId.out, HasSubstr("Error CI : LAPTOP-001 , ya existe en la BD. Registro 1"));
  const auto notAnId = with({"--project-id", "Sede Central"});
  EXPECT_EQ(notAnId.status, 2);
  EXPECT_THAT(notAnId.err, HasSubstr("--project-id: El proyecto con el id \"Sede Central\" no está en la lista"));
  const auto both = with({"--project", "1", "--project-id", "1"});
  EXPECT_EQ(both.status, 2);
  EXPECT_THAT(both.err, HasSubstr("--project-id"));
}

TEST(ImportCommand, NoImportWithoutARunLog) {
  const FreshDatabase db;
  const ToolFolder folder;
  const fs::path notAFolder = folder.Path() / "not a folder";
  std::ofstream(notAFolder) << "a file";
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(), {"--workbook", WizardWorkbook("full.xlsx"), "--project", "1", "--category", "12",
                                     "--log-dir", notAFolder.string()});
  const auto result = RunImportTool(arguments, WithPassword(db.Settings().password));
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_THAT(result.err, HasSubstr("quorvix-import: --log-dir: No se puede importar sin el registro de la ejecución: "
                                    "no se pudo crear " +
                                    (notAFolder / "Quorvix.log").string()));
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM ci_configuration_item"), "2");
}

TEST(ImportCommand, AWholeWorkbookThenTheSameAgain) {
  const FreshDatabase db;
  const ToolFolder folder;
  const fs::path logs = folder.Path() / "run logs";
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(), {"--workbook", WizardWorkbook("full.xlsx"), "--project", "Sede Central",
                                     "--category", "portátiles", "--log-dir", logs.string()});

  const auto first = RunImportTool(arguments, WithPassword(db.Settings().password));
  ASSERT_EQ(first.status, 0) << first.err;
  const std::vector<std::string>& expectedLog = test::FullWorkbookRunLog;

  // The run log in the folder --log-dir names, and every line of it on standard output.
  EXPECT_EQ(ReadRunLog(logs / "Quorvix.log"), expectedLog);
  EXPECT_FALSE(fs::exists(folder.Logs() / "Quorvix.log"));
  EXPECT_EQ(LogLinesOf(first.out), expectedLog);
  EXPECT_THAT(first.out, HasSubstr("Resumen de la importación (completa)"));
  const std::pair<const char*, const char*> figures[] = {
      {"Filas leídas", "4"},
      {"CI guardados", "3"},
      {"Nombres ya existentes", "1"},
      {"Proveedores no encontrados", "2"},
      {"Usuarios no encontrados", "1"},
      {"Centros de costos no encontrados", "2"},
      {"Rechazados por la base de datos", "0"},
      {"Filas con error", "0"},
  };
  for (const auto& [label, figure] : figures) EXPECT_EQ(SummaryFigure(first.out, label), figure) << label;
  EXPECT_THAT(SummaryFigure(first.out, "Tiempo"), ContainsRegex("^[0-9]+:[0-9][0-9] \\([0-9]+,[0-9] s\\)$"));
  EXPECT_EQ(SummaryFigure(first.out, "Registro de la ejecución"), (logs / "Quorvix.log").string());
  // Standard error is no terminal: where the run connects, then one progress line per
  // tenth passed, here one per row.
  const std::vector<std::string> progress = Lines(first.err);
  ASSERT_EQ(progress.size(), 5u) << first.err;
  EXPECT_EQ(progress[0], "quorvix-import: Conectando a " + db.Settings().host + "," + db.Settings().port + "…");
  EXPECT_THAT(progress[1], StartsWith("Progreso: 1 de 4 filas (25 %)"));
  EXPECT_THAT(progress[4], StartsWith("Progreso: 4 de 4 filas (100 %)"));
  EXPECT_THAT(first.Both(), Not(HasSubstr(db.Settings().password)));

  EXPECT_EQ(db.Query("SELECT fl_str_name, fl_int_category_id, fl_int_project_id FROM ci_configuration_item "
                     "WHERE fl_int_ci_id >= 1000 ORDER BY fl_int_ci_id"),
            (std::vector<std::vector<std::string>>{
                {"PORTATIL-100", "12", "1"}, {"PORTATIL-101", "12", "1"}, {"Equipo O'Neil", "12", "1"}}));

  // Again, quietly, by ids: every name is taken now, which is no failure.
  arguments.insert(arguments.end(), {"--project", "1", "--category", "12", "--quiet"});
  const auto second = RunImportTool(arguments, WithPassword(db.Settings().password));
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_THAT(second.err, IsEmpty());
  EXPECT_THAT(second.out, StartsWith("Resumen de la importación (completa)"));
  EXPECT_EQ(SummaryFigure(second.out, "CI guardados"), "0");
  EXPECT_EQ(SummaryFigure(second.out, "Nombres ya existentes"), "4");
  EXPECT_EQ(
      ReadRunLog(logs / "Quorvix.log"),
      (std::vector<std::string>{"Proceso iniciado", "Fechas escritas como texto leídas en el orden día/mes/año (DMA)",
                                "Error CI : PORTATIL-100 , ya existe en la BD. Registro 1",
                                "Error CI : LAPTOP-001 , ya existe en la BD. Registro 2",
                                "Error CI : PORTATIL-101 , ya existe en la BD. Registro 3",
                                "Error CI : Equipo O'Neil , ya existe en la BD. Registro 4", "Proceso finalizado"}));
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM ci_configuration_item"), "5");
}

TEST(ImportCommand, TheSampleThroughTheOracleForm) {
  const FreshDatabase db;
  const ToolFolder folder;
  auto arguments = ConnectionArguments(folder, db, "ORACLE");
  arguments.insert(arguments.end(), {"--workbook", SampleWorkbook(), "--project", "Sede Central", "--category",
                                     "Portátiles", "--quiet"});
  const auto result = RunImportTool(arguments, WithPassword(db.Settings().password));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(SummaryFigure(result.out, "Filas leídas"), "34");
  EXPECT_EQ(SummaryFigure(result.out, "CI guardados"), "31");
  EXPECT_EQ(SummaryFigure(result.out, "Nombres ya existentes"), "3");
  EXPECT_EQ(SummaryFigure(result.out, "Filas con error"), "0");
  // The settings' own log folder.
  EXPECT_EQ(ReadRunLog(folder.Logs() / "Quorvix.log").back(), "Proceso finalizado");
  // The list field gained the sheet's new options; the new fields exist for the category.
  EXPECT_EQ(db.Scalar("SELECT string_agg(fl_str_value, ', ' ORDER BY fl_int_id) FROM krx_additional_field_option "
                      "WHERE fl_int_field_id = 1"),
            "Windows 11, Ubuntu 22.04, macOS 14, Fedora 40");
  EXPECT_EQ(db.Scalar("SELECT string_agg(fl_str_name || ':' || fl_int_type, ', ' ORDER BY fl_int_id) "
                      "FROM krx_additional_field WHERE fl_int_cmdb_category = 12"),
            "Sistema operativo:3, Memoria RAM:6, Uso:3, Color:1, Garantía extendida:5, Fecha de compra:2");
}

TEST(ImportCommand, EndedByAConversionError) {
  const FreshDatabase db;
  const ToolFolder folder;
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(),
                   {"--workbook", WizardWorkbook("conversion_error.xlsx"), "--project", "1", "--category", "12"});
  const auto result = RunImportTool(arguments, WithPassword(db.Settings().password));
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_THAT(result.err, HasSubstr("\nquorvix-import: Fila 4, columna I: el valor \"mil pesos\" no es un número.\n"));
  EXPECT_THAT(result.out, HasSubstr("Resumen de la importación (terminada por un error en el registro 2 de 3)\n"
                                    "1 fila quedó sin leer. Con --skip-bad-rows, la importación habría seguido.\n"));
  EXPECT_EQ(SummaryFigure(result.out, "CI guardados"), "1");
  // The row that ended the run failed; the summary says what to do about it.
  EXPECT_EQ(SummaryFigure(result.out, "Filas con error"), "1");
  EXPECT_EQ(Lines(result.out).back(),
            "Corrija la celda y ejecute de nuevo: las filas ya guardadas se informarán como ya existentes.");
  EXPECT_EQ(ReadRunLog(folder.Logs() / "Quorvix.log").back(),
            "Proceso interrumpido en el registro 2: Fila 4, columna I: el valor \"mil pesos\" no es un número");
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'PORTATIL-2%'"), "1");
}

// With --skip-bad-rows the row with the bad cell is set aside, named in the log and the
// report, and the rows after it are stored; status 4.
TEST(ImportCommand, ABadRowSetAsideAndTheRestStored) {
  const FreshDatabase db;
  const ToolFolder folder;
  auto arguments = ConnectionArguments(folder, db);
  const auto report = folder.Path() / "informe.csv";
  const auto rejected = folder.Path() / "por_corregir.xlsx";
  arguments.insert(arguments.end(),
                   {"--workbook", WizardWorkbook("conversion_error.xlsx"), "--project", "1", "--category", "12",
                    "--skip-bad-rows", "--report", report.string(), "--rejected", rejected.string()});
  const auto result = RunImportTool(arguments, WithPassword(db.Settings().password));
  EXPECT_EQ(result.status, 4) << result.err;
  EXPECT_EQ(SummaryFigure(result.out, "CI guardados"), "2");
  EXPECT_EQ(SummaryFigure(result.out, "Filas con error"), "1");
  const auto log = ReadRunLog(folder.Logs() / "Quorvix.log");
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Fila 4, columna I: el valor \"mil pesos\" no es un número. El registro 2 no se guardó; la "
                      "importación sigue con las demás filas"),
            log.end())
      << ::testing::PrintToString(log);
  EXPECT_EQ(log.back(), "Proceso finalizado");
  EXPECT_EQ(db.Scalar("SELECT string_agg(fl_str_name, ',' ORDER BY fl_str_name) FROM ci_configuration_item "
                      "WHERE fl_str_name LIKE 'PORTATIL-2%'"),
            "PORTATIL-200,PORTATIL-202");
  EXPECT_THAT(ReadFile(report), HasSubstr("mil pesos"));
  // The row set aside, in a workbook to correct (its cells are checked by the wizard's tests).
  EXPECT_TRUE(fs::is_regular_file(rejected));
}

// Sets one cell of a workbook's active sheet and saves it as another workbook.
void SetCell(const fs::path& from, const fs::path& to, const std::string& cell, const std::string& pythonValue) {
  const std::string command = "/usr/bin/python3 -c \"import openpyxl; b = openpyxl.load_workbook('" + from.string() +
                              "'); b.active['" + cell + "'] = " + pythonValue + "; b.save('" + to.string() + "')\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The sample with one bad cell: with --skip-bad-rows the other 33 of its 34 rows go in; the
// workbook to correct holds that row and its reason, and once the cell is fixed it
// imports, the reason column no field.
TEST(ImportCommand, TheSampleWithABadCellStoresTheRestAndItsRowOnceFixed) {
  const FreshDatabase db;
  const ToolFolder folder;
  const fs::path bad = folder.Path() / "dispositivos_mal.xlsx";
  const fs::path rejected = folder.Path() / "por_corregir.xlsx";
  const fs::path fixed = folder.Path() / "corregido.xlsx";
  SetCell(QUORVIX_SAMPLE_WORKBOOK, bad, "I12", "'tres millones'");
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(), {"--project", "Sede Central", "--category", "Portátiles"});

  auto first = arguments;
  first.insert(first.end(), {"--workbook", bad.string(), "--skip-bad-rows", "--rejected", rejected.string()});
  const auto run = RunImportTool(first, WithPassword(db.Settings().password));
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_EQ(SummaryFigure(run.out, "Filas leídas"), "34");
  // The other 33: stored, or already there (the seed holds three of the sample's names).
  EXPECT_EQ(SummaryFigure(run.out, "CI guardados"), "30");
  EXPECT_EQ(SummaryFigure(run.out, "Nombres ya existentes"), "3");
  EXPECT_EQ(SummaryFigure(run.out, "Filas con error"), "1");
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name = 'PORTATIL-109'"), "0");

  const Workbook book = Workbook::Open(rejected, TextForms());
  const Worksheet& sheet = book.ActiveSheet();
  ASSERT_EQ(sheet.CurrentRegion().rows, 3);
  EXPECT_EQ(sheet.Text(3, 3), "PORTATIL-109");
  EXPECT_EQ(sheet.Text(3, 9), "tres millones");
  EXPECT_THAT(sheet.Text(3, sheet.CurrentRegion().columns), HasSubstr("columna I: el valor \"tres millones\""));

  SetCell(rejected, fixed, "I3", "3200004");
  auto second = arguments;
  second.insert(second.end(), {"--workbook", fixed.string()});
  const auto again = RunImportTool(second, WithPassword(db.Settings().password));
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(SummaryFigure(again.out, "CI guardados"), "1");
  EXPECT_EQ(db.Scalar("SELECT fl_dbl_price FROM ci_configuration_item WHERE fl_str_name = 'PORTATIL-109'"), "3200004");
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM krx_additional_field WHERE fl_str_name LIKE 'Motivo%'"), "0");
}

struct TerminalWidth {
  const char* what;
  unsigned short columns;  // 0: the terminal does not say
  std::size_t lineWidth;   // what each drawing of the line takes
  bool bar;
};

void PrintTo(const TerminalWidth& param, std::ostream* os) { *os << param.what; }

class ProgressOnATerminal : public ::testing::TestWithParam<TerminalWidth> {};

// The drawings of the progress line on a terminal, each one after a carriage return,
// without the erasure that ends it; lines that end with a line feed are left out.
std::vector<std::string> Drawings(const std::string& err) {
  std::vector<std::string> drawings;
  std::size_t at = 0;
  while ((at = err.find('\r', at)) != std::string::npos) {
    const std::size_t end = err.find_first_of("\r\n", at + 1);
    std::string drawing = err.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    at = at + 1;
    if (!drawing.ends_with("\033[K")) continue;
    drawing.resize(drawing.size() - 3);
    if (!drawing.empty()) drawings.push_back(drawing);
  }
  return drawings;
}

// On a terminal the progress is one line redrawn in place, with rows per second, as wide
// as the terminal less its last column: a bar when there is room, else the figures alone.
TEST_P(ProgressOnATerminal, FitsTheWidth) {
  const FreshDatabase db;
  const ToolFolder folder;
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(), {"--workbook", WizardWorkbook("full.xlsx"), "--project", "1", "--category", "12"});
  ProcessOptions options = WithPassword(db.Settings().password);
  options.errorsOnTerminal = true;
  options.terminalColumns = GetParam().columns;
  const auto result = RunImportTool(arguments, options);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(result.err, Not(HasSubstr("Progreso:")));
  const auto drawings = Drawings(result.err);
  ASSERT_FALSE(drawings.empty()) << result.err;
  for (const auto& drawing : drawings) {
    if (GetParam().bar) {
      EXPECT_EQ(drawing.size(), GetParam().lineWidth) << drawing;
      EXPECT_THAT(drawing, StartsWith("[")) << drawing;
    } else {
      EXPECT_LE(drawing.size(), GetParam().lineWidth) << drawing;
      EXPECT_THAT(drawing, Not(HasSubstr("["))) << drawing;
    }
  }
  const std::string last = drawings.back();
  if (GetParam().bar) {
    EXPECT_THAT(last, ContainsRegex("^\\[#+\\] 4 de 4 filas \\(100 %\\), [0-9]+,[0-9] filas/s$"));
  } else {
    EXPECT_THAT(last, StartsWith("4 de 4 filas (100 %)"));
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, ProgressOnATerminal,
                         ::testing::Values(TerminalWidth{"Sixty", 60, 59, true}, TerminalWidth{"Wide", 200, 199, true},
                                           TerminalWidth{"UnknownIsEighty", 0, 79, true},
                                           TerminalWidth{"TooNarrowForABar", 30, 29, false}),
                         [](const auto& test) { return std::string(test.param.what); });

// --quiet: no progress and no run-log lines, on a terminal or not; the summary remains.
TEST(ImportCommand, QuietMeansQuiet) {
  const FreshDatabase db;
  const ToolFolder folder;
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(),
                   {"--workbook", WizardWorkbook("full.xlsx"), "--project", "1", "--category", "12", "--quiet"});
  for (const bool terminal : {false, true}) {
    ProcessOptions options = WithPassword(db.Settings().password);
    options.errorsOnTerminal = terminal;
    const auto result = RunImportTool(arguments, options);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.err, IsEmpty()) << terminal;
    EXPECT_THAT(result.out, StartsWith("Resumen de la importación (completa)\n")) << terminal;
  }
}

struct SheetOutcome {
  const char* workbook;
  int status;
  const char* outcome;
  const char* refused;
  const char* failed;
  const char* nextStep;  // the summary's last line; nullptr: none after the log's path
};

void PrintTo(const SheetOutcome& param, std::ostream* os) { *os << param.workbook; }

class RunOutcome : public ::testing::TestWithParam<SheetOutcome> {};

// How a run ended, in its status, its summary and the summary's advice.
TEST_P(RunOutcome, StatusSummaryAndNextStep) {
  const FreshDatabase db;
  const ToolFolder folder;
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(), {"--workbook", WizardWorkbook(GetParam().workbook), "--project", "1", "--category",
                                     "12", "--quiet"});
  const auto result = RunImportTool(arguments, WithPassword(db.Settings().password));
  EXPECT_EQ(result.status, GetParam().status) << result.err;
  EXPECT_THAT(result.out, StartsWith(std::string("Resumen de la importación (") + GetParam().outcome + ")\n"));
  EXPECT_EQ(SummaryFigure(result.out, "Rechazados por la base de datos"), GetParam().refused);
  EXPECT_EQ(SummaryFigure(result.out, "Filas con error"), GetParam().failed);
  const auto lines = Lines(result.out);
  const std::string last = lines.back();
  if (GetParam().nextStep == nullptr) {
    // The log's path has a line of its own, under its label.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "  Registro de la ejecución");
    EXPECT_EQ(last, "    " + (folder.Logs() / "Quorvix.log").string());
  } else {
    EXPECT_EQ(last, GetParam().nextStep);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, RunOutcome,
    ::testing::Values(
        SheetOutcome{"full.xlsx", 0, "completa", "0", "0", nullptr},
        // Names the database holds already: reported, and no failure.
        SheetOutcome{"taken.xlsx", 0, "completa", "0", "0", nullptr},
        SheetOutcome{"refused.xlsx", 4, "completa, con filas que no se guardaron", "1", "0",
                     "Revise en el registro de la ejecución las filas que no se guardaron, corríjalas y ejecute de "
                     "nuevo: las filas ya guardadas se informarán como ya existentes."}),
    [](const auto& test) {
      std::string name = test.param.workbook;
      return name.substr(0, name.find('.'));
    });

struct StopSignal {
  int number;
  const char* name;
};

void PrintTo(const StopSignal& param, std::ostream* os) { *os << param.name; }

class StoppedBySignal : public ::testing::TestWithParam<StopSignal> {};

// A signal in the middle of a run: the row in hand is finished, the log says which signal
// stopped the run and where, and the status is 128 + the signal.
TEST_P(StoppedBySignal, AfterTheRowInHand) {
  const FreshDatabase db;
  const ToolFolder folder;
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(), {"--workbook", WizardWorkbook("many.xlsx"), "--project", "1", "--category", "12"});
  ProcessOptions options = WithPassword(db.Settings().password);
  bool sent = false;
  options.onErrorLine = [&](pid_t pid, const std::string& line) {
    if (!sent && line.rfind("Progreso: ", 0) == 0) {
      sent = true;
      kill(pid, GetParam().number);
    }
  };
  const auto result = RunImportTool(arguments, options);
  ASSERT_TRUE(sent);
  EXPECT_EQ(result.status, 128 + GetParam().number) << result.err;
  EXPECT_THAT(result.out, HasSubstr(std::string("Resumen de la importación (detenida por la señal ") + GetParam().name +
                                    " después del registro "));
  EXPECT_EQ(Lines(result.out).back(),
            "Para seguir, ejecute de nuevo: las filas ya guardadas se informarán como ya existentes.");
  const auto log = ReadRunLog(folder.Logs() / "Quorvix.log");
  ASSERT_FALSE(log.empty());
  EXPECT_THAT(log.back(),
              StartsWith(std::string("Proceso detenido por la señal ") + GetParam().name + ", después del registro "));
  // The log's lines reached standard output as they were written, the last one too.
  EXPECT_THAT(result.out, HasSubstr(log.back() + "\n"));
  const int stored = std::stoi(db.Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_int_ci_id >= 1000"));
  EXPECT_EQ(std::to_string(stored), SummaryFigure(result.out, "CI guardados"));
  EXPECT_LT(stored, 650);
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedBySignal,
                         ::testing::Values(StopSignal{SIGINT, "SIGINT"}, StopSignal{SIGTERM, "SIGTERM"}),
                         [](const auto& test) { return std::string(test.param.name); });

// --timeout: how long a server that takes the connection but never answers is waited for.
TEST(ImportCommand, TheLoginTimeoutFromTheCommandLine) {
  const SilentServer silent;
  const std::string server = silent.Server();

  const ToolFolder folder;
  const auto started = std::chrono::steady_clock::now();
  const auto result =
      RunImportTool({"--settings-dir", folder.Settings().string(), "--user", "quorvix", "--password-env",
                     "QUORVIX_TEST_PASSWORD", "--server", server, "--database", "cmdb", "--workbook",
                     WizardWorkbook("full.xlsx"), "--project", "1", "--category", "12", "--timeout", "2"},
                    WithPassword("secreto"));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_EQ(result.err, "quorvix-import: Conectando a " + server + "…\n" + "quorvix-import: El servidor " + server +
                            " no respondió en 2 segundos; compruebe el nombre y el puerto, y que el servidor esté en "
                            "marcha.\n");
  EXPECT_THAT(result.out, IsEmpty());
  // Well short of the 15 seconds waited for when nothing says otherwise.
  EXPECT_LT(seconds, 10) << seconds;
}

// A run killed outright leaves nothing behind but its run log: no folder among the
// temporary files, no trace of the ODBC driver in /tmp.
TEST(ImportCommand, KilledLeavesOnlyItsRunLog) {
  const auto began = fs::file_time_type::clock::now();
  const FreshDatabase db;
  const ToolFolder folder;
  const fs::path temporary = folder.Path() / "tmp";
  const fs::path logs = folder.Path() / "run logs";
  fs::create_directories(temporary);
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(), {"--workbook", WizardWorkbook("many.xlsx"), "--project", "1", "--category", "12",
                                     "--log-dir", logs.string()});
  ProcessOptions options = WithPassword(db.Settings().password);
  options.environment["TMPDIR"] = temporary.string();
  pid_t child = 0;
  options.onErrorLine = [&](pid_t pid, const std::string& line) {
    if (child == 0 && line.rfind("Progreso: ", 0) == 0) {
      child = pid;
      kill(pid, SIGKILL);
    }
  };
  const auto result = RunImportTool(arguments, options);
  ASSERT_NE(child, 0);
  EXPECT_EQ(result.status, 128 + SIGKILL);
  EXPECT_TRUE(fs::exists(logs / "Quorvix.log"));
  EXPECT_TRUE(fs::is_empty(temporary));
  // Another process of the same number may have left a log there before this run began.
  const std::string driverLog = "_" + std::string(getpwuid(getuid())->pw_name) + std::to_string(child) + ".log";
  for (const auto& entry : fs::directory_iterator("/tmp")) {
    const std::string name = entry.path().filename().string();
    const bool ours = name.starts_with("psqlodbc_") && name.ends_with(driverLog);
    EXPECT_FALSE(ours && fs::last_write_time(entry.path()) >= began) << name;
  }
}

// The server stopped under a running import (on a cluster of the test's own): the run
// ends with the error shown and logged, the row in hand counted as failed, and status 1;
// started again, a second run stores the rest, nothing twice.
TEST(ImportCommand, ServerStoppedMidRunThenStartedAgain) {
  const PrivateSandbox server;
  std::string output;
  ASSERT_EQ(server.Run("start", &output), 0) << output;
  const ToolFolder folder;
  auto arguments = ConnectionArguments(folder, server.Settings(), server.Settings().database);
  arguments.insert(arguments.end(), {"--workbook", WizardWorkbook("many.xlsx"), "--project", "1", "--category", "12"});
  ProcessOptions options = WithPassword(server.Settings().password);
  bool stopped = false;
  options.onErrorLine = [&](pid_t pid, const std::string& line) {
    if (!stopped && line.rfind("Progreso: ", 0) == 0) {
      stopped = true;
      // Held while the server stops, so the run cannot reach its end first on a busy machine.
      kill(pid, SIGSTOP);
      EXPECT_EQ(server.Run("stop", &output), 0) << output;
      kill(pid, SIGCONT);
    }
  };
  const auto first = RunImportTool(arguments, options);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(first.status, 1) << first.err;
  EXPECT_THAT(first.err, HasSubstr("\nquorvix-import: "));
  EXPECT_THAT(ReadRunLog(folder.Logs() / "Quorvix.log"), Contains(StartsWith("Proceso interrumpido en el registro ")));
  EXPECT_EQ(SummaryFigure(first.out, "Filas con error"), "1");
  EXPECT_EQ(Lines(first.out).back(),
            "Cuando la base de datos vuelva a responder, ejecute de nuevo: las filas ya "
            "guardadas se informarán como ya existentes.");

  ASSERT_EQ(server.Run("start", &output), 0) << output;
  const int storedBefore =
      std::stoi(server.Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'EQUIPO-%'"));
  EXPECT_EQ(std::to_string(storedBefore), SummaryFigure(first.out, "CI guardados"));
  const auto second = RunImportTool(arguments, WithPassword(server.Settings().password));
  EXPECT_EQ(second.status, 0) << second.err;
  // Taken now: what the first run stored and the workbook's two names the seed holds.
  EXPECT_EQ(SummaryFigure(second.out, "Nombres ya existentes"), std::to_string(storedBefore + 2));
  EXPECT_EQ(server.Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'EQUIPO-%'"), "650");
  EXPECT_EQ(server.Scalar("SELECT count(DISTINCT lower(fl_str_name)) FROM ci_configuration_item "
                          "WHERE fl_str_name LIKE 'EQUIPO-%'"),
            "650");
}

// A sheet with a column deleted is refused before anything connects, by an import and
// by --check alike, naming the column missing first, then how the others moved, and the
// option that writes the template.
TEST(ImportCommand, ASheetWithAColumnDeletedIsRefusedBeforeConnecting) {
  const FreshDatabase db;
  const ToolFolder folder;
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(),
                   {"--workbook", WizardWorkbook("deleted_column.xlsx"), "--project", "1", "--category", "12"});
  for (const auto& run :
       {arguments, std::vector<std::string>{"--check", "--workbook", WizardWorkbook("deleted_column.xlsx")}}) {
    const auto result = RunImportTool(run, WithPassword(db.Settings().password));
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_THAT(result.err, HasSubstr("quorvix-import: --workbook: No se puede leer el libro"));
    EXPECT_THAT(result.err, HasSubstr("\": falta la columna Modelo (se esperaba en F); las 32 siguientes están "
                                      "corridas una posición a la izquierda. Ponga en la fila 1 los encabezados de la "
                                      "plantilla (quorvix-import --template) o cada columna en su lugar.\n"));
    EXPECT_THAT(result.err, Not(HasSubstr("Conectando")));
  }
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM ci_configuration_item"), "2");
}

// --template with a connection's options, a project and a category lists the CMDB's names
// on the sheet "Valores", a column a list, under the headers of the columns they serve;
// the template still checks as a clean sheet. Without the category it is refused.
TEST(ImportCommand, ATemplateWithTheCmdbsNames) {
  const FreshDatabase db;
  const ToolFolder folder;
  const auto book = folder.Path() / "plantilla.xlsx";
  auto arguments = ConnectionArguments(folder, db);
  arguments.insert(arguments.end(), {"--template", book.string(), "--project", "1"});
  const auto refused = RunImportTool(arguments, WithPassword(db.Settings().password));
  EXPECT_EQ(refused.status, 2);
  EXPECT_THAT(refused.err, HasSubstr("--category"));
  EXPECT_FALSE(fs::exists(book));

  arguments.insert(arguments.end(), {"--category", "12"});
  const auto written = RunImportTool(arguments, WithPassword(db.Settings().password));
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_THAT(written.out, HasSubstr("con los nombres de la CMDB en la hoja Valores"));
  const Workbook template_ = Workbook::Open(book, TextForms());
  EXPECT_EQ(template_.SheetNames(), (std::vector<std::string>{"Dispositivos", "Ejemplo", "Valores"}));
  const Worksheet values = template_.ReadSheet("Valores");
  std::map<std::string, std::vector<std::string>> lists;
  for (int column = 1; column <= values.CurrentRegion().columns; ++column) {
    for (int row = 2; row <= values.CurrentRegion().rows; ++row) {
      if (!values.Text(row, column).empty()) lists[values.Text(1, column)].push_back(values.Text(row, column));
    }
  }
  for (const auto& [header, name] : std::vector<std::pair<std::string, std::string>>{{"Marca", "Dell"},
                                                                                     {"Ciudad", "Bogotá"},
                                                                                     {"Responsable", "Ana Pérez"},
                                                                                     {"Centro de costos", "CC-100"},
                                                                                     {"Fabricante", "Dell Colombia"}}) {
    EXPECT_NE(std::find(lists[header].begin(), lists[header].end(), name), lists[header].end())
        << header << ": " << ::testing::PrintToString(lists[header]);
  }
  const auto check = RunImportTool({"--check", "--workbook", book.string()});
  EXPECT_EQ(check.status, 0) << check.err;
}

}  // namespace
}  // namespace quorvix::test

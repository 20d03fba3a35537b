// quorvix-import's arguments, its refusals before it connects, and --check; none of these
// reaches a database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "CliSupport.h"

namespace fs = std::filesystem;

namespace quorvix::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

const std::string Sample = SampleWorkbook();

// Everything an import needs but the password, naming a port where nothing listens: a
// run that got as far as connecting would end with status 3.
const std::vector<std::string> ImportArguments = {"--user",     "quorvix", "--server",   "127.0.0.1,1",
                                                  "--database", "cmdb",    "--workbook", Sample,
                                                  "--project",  "1",       "--category", "12"};

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// Every message of the program starts with its name; the usage line and the pointer to
// --help are the only other lines a refusal prints.
void ExpectOnePrefix(const std::string& err) {
  for (const auto& line : Lines(err)) {
    if (line.starts_with("Uso: ") || line == "Vea quorvix-import --help.") continue;
    EXPECT_THAT(line, StartsWith("quorvix-import: ")) << err;
  }
}

// The help's lines joined, for texts that may be wrapped anywhere.
std::string Unwrapped(const std::string& text) {
  std::string flat;
  for (const auto& line : Lines(text)) {
    const auto start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    flat += (flat.empty() ? "" : " ") + line.substr(start);
  }
  return flat;
}

std::size_t Columns(const std::string& line) {
  std::size_t columns = 0;
  for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

TEST(CommandLine, HelpAndVersion) {
  const auto help = RunImportTool({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--engine", "--password-env", "--password-file", "--workbook", "--project", "--category", "--settings-dir",
        "--log-dir", "--quiet", "--check", "--list-projects", "--list-categories", "--diagnose", "--preview",
        "--report ARCHIVO.csv", "--timeout SEGUNDOS", "--template LIBRO", "--overwrite", "--version"}) {
    EXPECT_THAT(help.out, HasSubstr(option));
  }
  EXPECT_THAT(help.out, Not(HasSubstr("--password ")));
  // It reads whole in a terminal of 80 columns, its parts one blank line apart.
  for (const auto& line : Lines(help.out)) EXPECT_LE(Columns(line), 80u) << line;
  EXPECT_THAT(help.out, Not(HasSubstr("\n\n\n")));
  // Every exit status, each at the start of its line.
  for (const char* status : {"\n  0    ", "\n  1    ", "\n  2    ", "\n  3    ", "\n  4    ", "\n  130  "}) {
    EXPECT_THAT(help.out, HasSubstr(status));
  }
  const std::string text = Unwrapped(help.out);
  EXPECT_THAT(text, HasSubstr("143, por SIGTERM"));
  EXPECT_THAT(text, HasSubstr("con --diagnose, la CMDB tiene todo lo que el programa necesita"));
  EXPECT_THAT(text, HasSubstr("con --diagnose, a la CMDB le falta algo que el programa necesita"));
  EXPECT_THAT(text, HasSubstr("con --preview, ninguna celda que terminaría la importación"));
  // Examples of an import, a preview with its report, a check and a template.
  EXPECT_THAT(help.out, HasSubstr("\nEjemplos:\n"));
  EXPECT_THAT(text, HasSubstr("quorvix-import --engine SQL --user sa --password-env CMDB_PASSWORD \\ --server "
                              "db01,1433 --database KORVANE --workbook equipos.xlsx \\ --project \"Sede Central\" "
                              "--category Portátiles"));
  EXPECT_THAT(help.out, HasSubstr("    quorvix-import ... --preview --report equipos.csv\n"));
  EXPECT_THAT(help.out, HasSubstr("    quorvix-import --check --workbook equipos.xlsx\n"));
  EXPECT_THAT(help.out, HasSubstr("    quorvix-import --template plantilla.xlsx\n"));

  const auto version = RunImportTool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quorvix-import 8.0.0\n");
}

// Without arguments: how an import is called, and everything it lacks.
TEST(CommandLine, NoArgumentsShowTheUsageAndWhatIsMissing) {
  const auto result = RunImportTool({});
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.out, IsEmpty());
  EXPECT_EQ(
      result.err,
      "Uso: quorvix-import --user USUARIO --server SERVIDOR [--database BASE] --workbook LIBRO --project PROYECTO "
      "--category CATEGORIA [OPCIONES]\n"
      "quorvix-import: faltan --user, --server, --database, --workbook, --project y --category.\n"
      "Vea quorvix-import --help.\n");
}

struct BadArguments {
  const char* what;
  std::vector<std::string> arguments;
  const char* message;
};

void PrintTo(const BadArguments& param, std::ostream* os) { *os << param.what; }

class CommandLineRefuses : public ::testing::TestWithParam<BadArguments> {};

// Refused before anything connects: exit status 2, the reason in Spanish on standard
// error after the program's name, naming the option concerned.
TEST_P(CommandLineRefuses, WithStatusTwo) {
  const ToolFolder folder;
  const std::string passwordFile = folder.WriteFile("password", "secreto\n");
  std::vector<std::string> arguments = GetParam().arguments;
  for (auto& argument : arguments) {
    if (argument == "@password") argument = passwordFile;
  }
  const auto result = RunImportTool(arguments);
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_THAT(result.err, HasSubstr(GetParam().message));
  EXPECT_THAT(result.out, IsEmpty());
  ExpectOnePrefix(result.err);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineRefuses,
    ::testing::Values(
        BadArguments{"NoProject",
                     {"--user", "u", "--server", "s", "--database", "d", "--workbook", Sample, "--category", "12"},
                     "quorvix-import: falta --project.\n"},
        BadArguments{"NoUser",
                     {"--server", "s", "--database", "d", "--workbook", Sample, "--project", "1", "--category", "12"},
                     "quorvix-import: falta --user.\n"},
        BadArguments{"SqlWithoutDatabase",
                     {"--user", "u", "--server", "s", "--workbook", Sample, "--project", "1", "--category", "12"},
                     "quorvix-import: falta --database.\n"},
        BadArguments{"OracleWithoutServer",
                     {"--engine", "ORACLE", "--user", "u", "--workbook", Sample, "--project", "1", "--category", "12"},
                     "quorvix-import: falta --server.\n"},
        BadArguments{"NoCategory",
                     {"--user", "u", "--server", "s", "--database", "d", "--workbook", Sample, "--project-id", "1"},
                     "quorvix-import: falta --category.\n"},
        BadArguments{"BlankServerAndWorkbook",
                     {"--engine", "ORACLE", "--user", "u", "--server", " \t ", "--workbook", "", "--project", "1",
                      "--category", "12"},
                     "quorvix-import: --server y --workbook están en blanco.\n"},
        BadArguments{"ListingWithoutServer",
                     {"--list-projects", "--user", "u", "--database", "d"},
                     "quorvix-import: falta --server.\n"},
        BadArguments{"CheckWithoutWorkbook", {"--check"}, "quorvix-import: falta --workbook.\n"},
        BadArguments{"DiagnosisWithoutDatabase",
                     {"--diagnose", "--user", "u", "--server", "s"},
                     "quorvix-import: falta --database.\n"},
        BadArguments{"DiagnosisAndCheck", {"--diagnose", "--check", "--workbook", Sample}, "no van juntas"},
        BadArguments{"UnknownEngine",
                     {"--engine", "MYSQL", "--project", "1"},
                     "quorvix-import: --engine: \"MYSQL\" no es un motor que el asistente ofrezca; indique SQL u "
                     "ORACLE.\n"},
        BadArguments{"EngineInOtherCase", {"--engine", "sql", "--project", "1"}, "--engine: \"sql\" no es un motor"},
        BadArguments{"UnknownOption", {"--colour", "--project", "1"}, "no se esperaba --colour."},
        BadArguments{"OptionWithoutValue",
                     {"--project", "1", "--user"},
                     "quorvix-import: falta el valor de --user (USUARIO).\n"},
        BadArguments{"FlagWithAValue", {"--quiet=sí"}, "quorvix-import: --quiet no lleva valor.\n"},
        BadArguments{"TimeoutNotANumber",
                     {"--timeout", "diez"},
                     "quorvix-import: --timeout: \"diez\" no es un número entero de segundos mayor que cero.\n"},
        BadArguments{"TimeoutZero", {"--timeout", "0"}, "--timeout: \"0\" no es un número entero"},
        BadArguments{"MissingPasswordFile",
                     {"--password-file", "/no/such/file", "--project", "1"},
                     "quorvix-import: --password-file: el archivo \"/no/such/file\" no existe.\n"},
        BadArguments{"MissingSettingsFolder",
                     {"--settings-dir", "/no/such/folder"},
                     "quorvix-import: --settings-dir: la carpeta \"/no/such/folder\" no existe.\n"},
        BadArguments{"TwoPasswordSources",
                     {"--password-env", "HOME", "--password-file", "@password", "--project", "1"},
                     "quorvix-import: --password-env y --password-file no van juntas.\n"},
        BadArguments{"ProjectTwice",
                     {"--project", "1", "--project-id", "1"},
                     "quorvix-import: --project y --project-id no van juntas.\n"},
        BadArguments{"TwoOperations", {"--check", "--list-projects", "--workbook", Sample}, "no van juntas"},
        BadArguments{"PreviewOfACheck",
                     {"--check", "--preview", "--workbook", Sample},
                     "quorvix-import: --preview y --report van solo con una importación.\n"},
        BadArguments{"OverwriteOfACheck",
                     {"--check", "--workbook", Sample, "--overwrite"},
                     "quorvix-import: --overwrite va solo con --template, --report o --rejected.\n"},
        BadArguments{"OverwriteOfAnImport", Joined(ImportArguments, {"--overwrite"}),
                     "quorvix-import: --overwrite va solo con --template, --report o --rejected.\n"},
        BadArguments{"ReportOfATemplate",
                     {"--template", "/tmp/t.xlsx", "--report", "/tmp/r.csv"},
                     "quorvix-import: --preview y --report van solo con una importación.\n"},
        BadArguments{"ReportInAFolderThatIsNot",
                     Joined(ImportArguments, {"--password-file", "@password", "--report", "/no/such/folder/r.csv"}),
                     "quorvix-import: --report: no se puede crear el informe /no/such/folder/r.csv: No such file or "
                     "directory.\n"},
        // Standard input is not a terminal, so there is nowhere to ask.
        BadArguments{"NoPasswordSource", ImportArguments, "quorvix-import: Falta la contraseña"},
        BadArguments{"PasswordVariableUnset",
                     Joined(ImportArguments, {"--password-env", "QUORVIX_TEST_UNSET_VARIABLE"}),
                     "quorvix-import: La variable de entorno QUORVIX_TEST_UNSET_VARIABLE (--password-env) no está "
                     "definida.\n"},
        // Not in the form of a variable's name: perhaps the password, so not shown.
        BadArguments{"PasswordVariableNotShown", Joined(ImportArguments, {"--password-env", "mi-clave"}),
                     "quorvix-import: La variable de entorno que nombra --password-env no está definida"}),
    [](const auto& test) { return std::string(test.param.what); });

struct Misspelt {
  std::vector<std::string> arguments;
  const char* message;
};

// An unknown option comes with the known ones nearest to it, in one sentence however many
// words were unexpected; values stay unshown.
TEST(CommandLine, AnUnknownOptionSuggestsTheNearestKnownOne) {
  const Misspelt cases[] = {
      {{"--sever"}, "no se esperaba --sever. ¿Quiso decir --server?\n"},
      {{"--sever", "db01"}, "no se esperaban --sever ni 1 valor suelto (no se muestra). ¿Quiso decir --server?\n"},
      {{"--sever=db01"}, "no se esperaba --sever. ¿Quiso decir --server?\n"},
      {{"-server", "db01"}, "no se esperaban -server ni 1 valor suelto (no se muestra). ¿Quiso decir --server?\n"},
      {{"--Quiet"}, "no se esperaba --Quiet. ¿Quiso decir --quiet?\n"},
      {{"--ser"}, "no se esperaba --ser. ¿Quiso decir --server?\n"},
      {{"--categroy-id=12"}, "no se esperaba --categroy-id. ¿Quiso decir --category-id?\n"},
      {{"--list"}, "no se esperaba --list. ¿Quiso decir --list-projects o --list-categories?\n"},
      // Short options: the parser reads "-quiet" as -q and "-uiet".
      {{"-quiet"}, "no se esperaba -quiet. ¿Quiso decir --quiet?\n"},
      {{"-Q"}, "no se esperaba -Q. ¿Quiso decir -q?\n"},
      {{"-u", "yo"}, "no se esperaban -u ni 1 valor suelto (no se muestra). ¿Quiso decir --user?\n"},
      // Several.
      {{"--sever=db01", "--usr=yo"},
       "no se esperaban --sever ni --usr. ¿Quiso decir --server en lugar de --sever y --user en lugar de --usr?\n"},
      {{"--workbok", "a.xlsx", "--usr", "yo"},
       "no se esperaban --workbok, --usr ni 2 valores sueltos (no se muestran). ¿Quiso decir --workbook en lugar de "
       "--workbok y --user en lugar de --usr?\n"},
      {{"--workbok", "a.xlsx", "--colour"},
       "no se esperaban --workbok, --colour ni 1 valor suelto (no se muestra). ¿Quiso decir --workbook en lugar de "
       "--workbok?\n"},
      // Loose values, also after "--".
      {{"--workbook", "a.xlsx", "b.xlsx"}, "no se esperaba 1 valor suelto (no se muestra).\n"},
      {{"--workbook", "a.xlsx", "b.xlsx", "c.xlsx"}, "no se esperaban 2 valores sueltos (no se muestran).\n"},
      {{"--", "--server"}, "no se esperaba 1 valor suelto (no se muestra).\n"},
      {{"--colour"}, "no se esperaba --colour.\n"},
  };
  for (const auto& c : cases) {
    const auto result = RunImportTool(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments.front();
    EXPECT_EQ(result.err, std::string("quorvix-import: ") + c.message + "Vea quorvix-import --help.\n");
  }
}

// A password put on the command line by mistake is refused without being repeated.
TEST(CommandLine, APasswordGivenByMistakeIsNotRepeated) {
  const std::vector<std::vector<std::string>> mistakes = {
      Joined({"--password", "Zk-4471-secreto"}, ImportArguments),
      Joined({"--password=Zk-4471-secreto"}, ImportArguments),
      Joined(ImportArguments, {"Zk-4471-secreto"}),
      Joined({"--password-env", "Zk-4471-secreto"}, ImportArguments),
  };
  for (const auto& arguments : mistakes) {
    const auto result = RunImportTool(arguments);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_THAT(result.Both(), Not(HasSubstr("Zk-4471"))) << arguments.front();
  }
  EXPECT_THAT(RunImportTool(mistakes[0]).err,
              HasSubstr("no se esperaban --password ni 1 valor suelto (no se muestra)."));
}

// The report's file is made once the run begins: a run that cannot connect leaves none,
// and a report from an earlier run, which --overwrite would let it replace, as it was.
TEST(ReportFile, NoneLeftByARunThatCannotConnect) {
  const ToolFolder folder;
  const fs::path fresh = folder.Path() / "informe.csv";
  const std::string earlier = folder.WriteFile("anterior.csv",
                                               "\xEF\xBB\xBF"
                                               "Fila,Registro\r\n3,1\r\n");
  auto arguments = Joined(ImportArguments, {"--settings-dir", folder.Settings().string(), "--password-env",
                                            "QUORVIX_TEST_PASSWORD", "--overwrite", "--report"});
  for (const fs::path& report : {fresh, fs::path(earlier)}) {
    arguments.push_back(report.string());
    const auto result = RunImportTool(arguments, WithPassword("secreto"));
    EXPECT_EQ(result.status, 3) << result.err;
    arguments.pop_back();
  }
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(ReadFile(earlier),
            "\xEF\xBB\xBF"
            "Fila,Registro\r\n3,1\r\n");
}

struct UnreadableWorkbook {
  const char* what;
  const char* problem;
};

void PrintTo(const UnreadableWorkbook& param, std::ostream* os) { *os << param.what; }

class WorkbookRefused : public ::testing::TestWithParam<UnreadableWorkbook> {};

// A workbook that is missing or is no workbook gets the same answer from --check and from
// an import: status 2 and one line naming --workbook, before any connection (the server
// named has no port open, which would give status 3) and before any run log.
TEST_P(WorkbookRefused, TheSameWayByCheckAndImport) {
  const ToolFolder folder;
  const std::map<std::string, std::string> paths = {
      {"missing", (folder.Path() / "no such.xlsx").string()},
      {"text", folder.WriteFile("libro.xlsx", "esto no es un libro")},
      {"empty", folder.WriteFile("vacío.xls", "")},
      {"folder", folder.Path().string()},
  };
  const std::string workbook = paths.at(GetParam().what);
  const std::string expected =
      "quorvix-import: --workbook: No se puede leer el libro \"" + workbook + "\": " + GetParam().problem + ".\n";

  const auto check = RunImportTool({"--check", "--workbook", workbook});
  EXPECT_EQ(check.status, 2);
  EXPECT_EQ(check.err, expected);
  EXPECT_THAT(check.out, IsEmpty());

  auto arguments = ImportArguments;
  arguments.insert(arguments.end(), {"--workbook", workbook, "--settings-dir", folder.Settings().string(),
                                     "--password-env", "QUORVIX_TEST_PASSWORD"});
  const auto import = RunImportTool(arguments, WithPassword("secreto"));
  EXPECT_EQ(import.status, 2);
  EXPECT_EQ(import.err, expected);
  EXPECT_THAT(import.out, IsEmpty());
  EXPECT_FALSE(fs::exists(folder.Logs() / "Quorvix.log"));
}

INSTANTIATE_TEST_SUITE_P(Workbooks, WorkbookRefused,
                         ::testing::Values(UnreadableWorkbook{"missing", "el archivo no existe"},
                                           UnreadableWorkbook{"text", "no es un libro de Excel (.xls o .xlsx)"},
                                           UnreadableWorkbook{"empty", "no es un libro de Excel (.xls o .xlsx)"},
                                           UnreadableWorkbook{"folder", "es una carpeta, no un archivo"}),
                         [](const auto& test) { return std::string(test.param.what); });

TEST(SheetCheck, ListsEveryCellThatWouldEndTheRun) {
  const auto result = RunImportTool({"--check", "--workbook", CliWorkbook("bad_cells.xlsx")});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_THAT(result.err, IsEmpty());
  const std::vector<std::string> expected = {
      "Fila 4, columna I: el valor \"mil pesos\" no es un número",
      "Fila 4, columna P: el valor \"ayer\" no es una fecha con el formato dd/mm/aaaa",
      "Fila 4, columna T: el valor \"tres\" no es un número entero",
      "Fila 5, columna R: el valor \"True\" no es una fecha con el formato dd/mm/aaaa",
      "Fila 5, columna W: el valor \"10000000000\" no es un número entero entre -2147483648 y 2147483647",
      "Fila 5, columna AH: el valor \"OC-1\" no es un número entero",
      "Fila 5, columna AJ: el valor \"True\" no es un número entero",
      "Fila 5, columna AK: el valor \"n/a\" no es un número",
      "Fila 5, columna AL: el valor \"cinco\" no es un número entero",
      "Fila 7, columna I: el valor \"   \" no es un número",
      "5 filas de datos; 10 celdas terminarían la importación.",
  };
  EXPECT_EQ(Lines(result.out), expected);
}

// --date-order: a text date is checked in the order the import would read it; an order
// that is none of the three is refused, naming the option.
TEST(SheetCheck, TextDatesInTheOrderGiven) {
  const std::string workbook = WizardWorkbook("text_dates.xlsx");
  const auto asDayMonthYear = RunImportTool({"--check", "--workbook", workbook});
  EXPECT_EQ(asDayMonthYear.status, 0) << asDayMonthYear.out << asDayMonthYear.err;
  const auto asYearMonthDay = RunImportTool({"--check", "--date-order", "amd", "--workbook", workbook});
  EXPECT_EQ(asYearMonthDay.status, 1) << asYearMonthDay.err;
  EXPECT_THAT(asYearMonthDay.out, StartsWith("Fila 3, columna P: el valor \"05/03/2026\" no es una fecha con el "
                                             "formato aaaa-mm-dd\n"));
  const auto wrong = RunImportTool({"--check", "--date-order", "DD/MM", "--workbook", workbook});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_THAT(wrong.err, StartsWith("quorvix-import: --date-order: \"DD/MM\" no es un orden de fecha"));
}

TEST(SheetCheck, CleanWorkbooks) {
  const auto sample = RunImportTool({"--check", "--workbook", Sample});
  EXPECT_EQ(sample.status, 0) << sample.err;
  EXPECT_EQ(sample.out, "34 filas de datos; ninguna celda terminaría la importación.\n");

  const auto headersOnly = RunImportTool({"--check", "--workbook", WizardWorkbook("headers_only.xlsx")});
  EXPECT_EQ(headersOnly.status, 0) << headersOnly.err;
  EXPECT_EQ(headersOnly.out, "0 filas de datos; ninguna celda terminaría la importación.\n");
}

// --template writes the blank workbook, which --check then reads as a clean sheet without
// data rows; a place it cannot write to is said with status 2.
TEST(Template, WrittenAndReadBack) {
  const ToolFolder folder;
  const std::string book = (folder.Path() / "plantilla.xlsx").string();
  const auto written = RunImportTool({"--template", book});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "Plantilla escrita en " + book +
                             ": llene la hoja Dispositivos desde la fila 3 y guárdela con esa hoja a la vista.\n");
  const auto check = RunImportTool({"--check", "--workbook", book});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "0 filas de datos; ninguna celda terminaría la importación.\n");

  const auto nowhere = RunImportTool({"--template", (folder.Path() / "no hay carpeta" / "p.xlsx").string()});
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_THAT(nowhere.err, HasSubstr("quorvix-import: --template: No se puede escribir la plantilla"));
  const auto together = RunImportTool({"--template", book, "--check"});
  EXPECT_EQ(together.status, 2);
  EXPECT_THAT(together.err, HasSubstr("no van juntas"));
}

// A name without ".xlsx" gets it, and the summary says so: a workbook without its
// extension opens in no spreadsheet program. One that has it in capitals keeps it.
TEST(Template, TheExtensionIsAddedWhenTheNameLacksIt) {
  const ToolFolder folder;
  const struct {
    const char* given;
    const char* written;
  } cases[] = {{"sinext", "sinext.xlsx"}, {"libro.xls", "libro.xls.xlsx"}, {"MAYUS.XLSX", "MAYUS.XLSX"}};
  for (const auto& c : cases) {
    const std::string given = (folder.Path() / c.given).string();
    const std::string written = (folder.Path() / c.written).string();
    const auto result = RunImportTool({"--template", given});
    EXPECT_EQ(result.status, 0) << result.err;
    const bool added = std::string(c.given) != c.written;
    EXPECT_EQ(result.out, "Plantilla escrita en " + written +
                              (added ? " (se agregó la extensión .xlsx al nombre dado)" : "") +
                              ": llene la hoja Dispositivos desde la fila 3 y guárdela con esa hoja a la vista.\n");
    EXPECT_EQ(fs::exists(given), !added) << c.given;
    const auto check = RunImportTool({"--check", "--workbook", written});
    EXPECT_EQ(check.status, 0) << c.given << check.err;
  }
}

// A workbook already there may hold a user's rows: it is replaced only when --overwrite
// says so.
TEST(Template, AFileThereIsReplacedOnlyWithOverwrite) {
  const ToolFolder folder;
  const std::string book = folder.WriteFile("plantilla.xlsx", "filas de un usuario");
  const auto refused = RunImportTool({"--template", book});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "quorvix-import: --template: " + book + " ya existe; para reemplazarlo agregue --overwrite.\n");
  EXPECT_THAT(refused.out, IsEmpty());
  EXPECT_EQ(ReadFile(book), "filas de un usuario");

  const auto replaced = RunImportTool({"--template", book, "--overwrite"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  const auto check = RunImportTool({"--check", "--workbook", book});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "0 filas de datos; ninguna celda terminaría la importación.\n");
}

}  // namespace
}  // namespace quorvix::test

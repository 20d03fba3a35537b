// quorvix-import's arguments, the wizard's checks before it connects, and --check; none
// of these reaches a database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CliSupport.h"

namespace quorvix::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

TEST(CommandLine, HelpAndVersion) {
  const auto help = RunImportTool({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--engine", "--password-env", "--password-file", "--workbook", "--project", "--category",
                             "--settings-dir", "--log-dir", "--quiet", "--check", "--list-projects",
                             "--list-categories"}) {
    EXPECT_THAT(help.out, HasSubstr(option));
  }
  EXPECT_THAT(help.out, Not(HasSubstr("--password ")));

  const auto version = RunImportTool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "8.0.0\n");
}

struct BadArguments {
  const char* what;
  std::vector<std::string> arguments;
  const char* message;
};

void PrintTo(const BadArguments& param, std::ostream* os) { *os << param.what; }

class CommandLineRefuses : public ::testing::TestWithParam<BadArguments> {};

// Refused before anything connects: exit status 2, the reason on standard error.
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
}

const std::string Sample = SampleWorkbook();

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineRefuses,
    ::testing::Values(
        BadArguments{"NoProject", {"--workbook", Sample}, "falta --project"},
        BadArguments{"CheckWithoutWorkbook", {"--check"}, "falta --workbook"},
        BadArguments{"UnknownEngine", {"--engine", "MYSQL", "--project", "1"}, "--engine"},
        BadArguments{"EngineInOtherCase", {"--engine", "sql", "--project", "1"}, "--engine"},
        BadArguments{"UnknownOption", {"--colour", "--project", "1"}, "no se esperaba --colour."},
        BadArguments{"MissingWorkbook", {"--workbook", "/no/such/book.xlsx", "--project", "1"}, "--workbook"},
        BadArguments{"MissingPasswordFile", {"--password-file", "/no/such/file", "--project", "1"}, "--password-file"},
        BadArguments{"TwoPasswordSources",
                     {"--password-env", "HOME", "--password-file", "@password", "--project", "1"},
                     "--password-env y --password-file no van juntas"},
        BadArguments{"TwoOperations", {"--check", "--list-projects", "--workbook", Sample}, "no van juntas"},
        // Standard input is not a terminal, so there is nowhere to ask.
        BadArguments{"NoPasswordSource", {"--project", "1"}, "Falta la contraseña"},
        BadArguments{"PasswordVariableUnset",
                     {"--password-env", "QUORVIX_TEST_UNSET_VARIABLE", "--project", "1"},
                     "La variable de entorno que nombra --password-env no está definida"}),
    [](const auto& test) { return std::string(test.param.what); });

struct WizardCheck {
  const char* what;
  std::vector<std::string> arguments;
  const char* message;
};

void PrintTo(const WizardCheck& param, std::ostream* os) { *os << param.what; }

class WizardChecks : public ::testing::TestWithParam<WizardCheck> {};

// Page two's checks come before the connection: the wizard's own message, status 2.
TEST_P(WizardChecks, RefuseWithTheWizardsMessage) {
  const ToolFolder folder;
  std::vector<std::string> arguments{"--settings-dir", folder.Settings().string(), "--user", "quorvix",
                                     "--password-env", "QUORVIX_TEST_PASSWORD", "--project", "1"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const auto result = RunImportTool(arguments, WithPassword("secreto"));
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_EQ(result.err, std::string("Error: ") + GetParam().message + "\n");
  EXPECT_THAT(result.out, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    PageTwo, WizardChecks,
    ::testing::Values(
        WizardCheck{"SqlWithoutDatabase",
                    {"--server", "127.0.0.1,1", "--workbook", Sample},
                    "El nombre de la base de datos y el servidor  son requeridos"},
        WizardCheck{"SqlWithoutServer",
                    {"--database", "cmdb", "--workbook", Sample},
                    "El nombre de la base de datos y el servidor  son requeridos"},
        WizardCheck{"OracleWithoutTns", {"--engine", "ORACLE", "--database", "cmdb"}, "El TNS es requerido"},
        WizardCheck{"WithoutWorkbook",
                    {"--server", "127.0.0.1,1", "--database", "cmdb"},
                    "El nombre del archivo que contiene los datos para la importación es requerido"},
        WizardCheck{"BlankServerAndWorkbook",
                    {"--engine", "ORACLE", "--server", " \t "},
                    "El TNS es requerido"}),
    [](const auto& test) { return std::string(test.param.what); });

// A password put on the command line by mistake is refused without being repeated.
TEST(CommandLine, APasswordGivenByMistakeIsNotRepeated) {
  const std::vector<std::vector<std::string>> mistakes = {
      {"--password", "Zk-4471-secreto", "--project", "1"},
      {"--password=Zk-4471-secreto", "--project", "1"},
      {"--project", "1", "Zk-4471-secreto"},
      {"--password-env", "Zk-4471-secreto", "--project", "1"},
  };
  for (const auto& arguments : mistakes) {
    const auto result = RunImportTool(arguments);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_THAT(result.Both(), Not(HasSubstr("Zk-4471"))) << arguments.front();
  }
  EXPECT_THAT(RunImportTool(mistakes[0]).err,
              HasSubstr("no se esperaba --password ni 1 valor suelto (no se muestra)."));
}

TEST(SheetCheck, ListsEveryCellThatWouldEndTheRun) {
  const auto result = RunImportTool({"--check", "--workbook", CliWorkbook("bad_cells.xlsx")});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_THAT(result.err, IsEmpty());
  const std::vector<std::string> expected = {
      "Fila 4, columna I: el valor \"mil pesos\" no es un número",
      "Fila 4, columna P: el valor \"ayer\" no es una fecha con el formato mm/dd/aaaa",
      "Fila 4, columna T: el valor \"tres\" no es un número entero",
      "Fila 5, columna R: el valor \"True\" no es una fecha con el formato mm/dd/aaaa",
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

TEST(SheetCheck, CleanWorkbooks) {
  const auto sample = RunImportTool({"--check", "--workbook", Sample});
  EXPECT_EQ(sample.status, 0) << sample.err;
  EXPECT_EQ(sample.out, "34 filas de datos; ninguna celda terminaría la importación.\n");

  const auto headersOnly = RunImportTool({"--check", "--workbook", WizardWorkbook("headers_only.xlsx")});
  EXPECT_EQ(headersOnly.status, 0) << headersOnly.err;
  EXPECT_EQ(headersOnly.out, "0 filas de datos; ninguna celda terminaría la importación.\n");
}

TEST(SheetCheck, AWorkbookThatCannotBeRead) {
  const ToolFolder folder;
  const std::string notABook = folder.WriteFile("libro.xlsx", "esto no es un libro");
  const auto result = RunImportTool({"--check", "--workbook", notABook});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr("No se puede leer el libro \"" + notABook + "\""));
  EXPECT_THAT(result.out, IsEmpty());
}

}  // namespace
}  // namespace quorvix::test

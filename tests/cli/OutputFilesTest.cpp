// The files an import writes besides the database (--report, --rejected): refused before
// anything connects when one would lose a file or cannot be written, the rows to correct
// named in the summary, and a workbook that could not be written told at the end; the
// settings the run reads, checked as early.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "support/Sandbox.h"
#include "workbook/Workbook.h"

namespace fs = std::filesystem;

namespace quorvix::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// An import of the workbook given with everything but the password, at a port where
// nothing listens: a run that got as far as connecting would end with status 3.
std::vector<std::string> ImportOf(const ToolFolder& folder, const std::string& workbook,
                                  const std::vector<std::string>& more) {
  std::vector<std::string> arguments{"--settings-dir", folder.Settings().string(),
                                     "--user",         "quorvix",
                                     "--server",       "127.0.0.1,1",
                                     "--database",     "cmdb",
                                     "--workbook",     workbook,
                                     "--project",      "1",
                                     "--category",     "12",
                                     "--quiet"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

struct Refusal {
  const char* what;
  std::vector<std::string> options;
  std::string message;  // the start of standard error's one line
};

// The workbook being imported, reached by any name, is never written over, --overwrite or
// not; nor is a file that is there without --overwrite; and a name no file can take is
// refused before the password is even asked for.
TEST(OutputFiles, AnOutputThatWouldLoseAFileOrCannotBeWrittenIsRefusedBeforeConnecting) {
  const ToolFolder folder;
  const std::string dir = folder.Path().string();
  const std::string book = dir + "/equipos.xlsx";
  fs::copy_file(SampleWorkbook(), book);
  fs::create_symlink(book, dir + "/enlace.xlsx");
  fs::create_hard_link(book, dir + "/otro_nombre.xlsx");
  fs::create_directories(dir + "/sub");
  const std::string report = folder.WriteFile("informe.csv", "un informe anterior");
  const std::string rejected = folder.WriteFile("por_corregir.xlsx", "filas de antes");
  const std::string same = " es el libro que se importa (--workbook); indique otro archivo.";
  const Refusal cases[] = {
      {"RejectedIsTheWorkbook", {"--skip-bad-rows", "--rejected", book}, "--rejected: " + book + same},
      {"ReportIsTheWorkbook", {"--report", book, "--overwrite"}, "--report: " + book + same},
      {"AnotherSpelling",
       {"--rejected", dir + "/sub/../equipos.xlsx"},
       "--rejected: " + dir + "/sub/../equipos.xlsx" + same},
      {"ASymbolicLink",
       {"--rejected", dir + "/enlace.xlsx", "--overwrite"},
       "--rejected: " + dir + "/enlace.xlsx" + same},
      {"AHardLink",
       {"--report", dir + "/otro_nombre.xlsx", "--overwrite"},
       "--report: " + dir + "/otro_nombre.xlsx" + same},
      {"ReportAndRejectedOneFile",
       {"--report", dir + "/salida", "--rejected", dir + "/sub/../salida"},
       "--report y --rejected nombran el mismo archivo (" + dir +
           "/sub/../salida); indique uno distinto para cada uno."},
      {"AnEarlierReport",
       {"--report", report},
       "--report: " + report + " ya existe; para reemplazarlo agregue --overwrite."},
      {"AnEarlierRejected",
       {"--rejected", rejected},
       "--rejected: " + rejected + " ya existe; para reemplazarlo agregue --overwrite."},
      {"AFolder",
       {"--rejected", dir + "/sub", "--overwrite"},
       "--rejected: " + dir + "/sub es una carpeta; indique un archivo."},
      {"UnderProc",
       {"--rejected", "/proc/por_corregir.xlsx"},
       "--rejected: No se puede escribir el libro de filas por corregir \"/proc/por_corregir.xlsx\": "},
      {"AFolderThatIsNot",
       {"--rejected", dir + "/no/hay.xlsx"},
       "--rejected: No se puede escribir el libro de filas por corregir \"" + dir + "/no/hay.xlsx\": "},
  };
  for (const auto& refusal : cases) {
    const auto result = RunImportTool(ImportOf(folder, book, refusal.options));
    EXPECT_EQ(result.status, 2) << refusal.what << "\n" << result.err;
    EXPECT_THAT(result.err, StartsWith("quorvix-import: " + refusal.message)) << refusal.what;
    EXPECT_EQ(Lines(result.err).size(), 1u) << refusal.what << "\n" << result.err;
    EXPECT_THAT(result.out, IsEmpty()) << refusal.what;
  }
  EXPECT_EQ(ReadFile(book), ReadFile(SampleWorkbook()));
  EXPECT_EQ(ReadFile(report), "un informe anterior");
  EXPECT_EQ(ReadFile(rejected), "filas de antes");
  EXPECT_FALSE(fs::exists(dir + "/salida"));
}

struct BadSetting {
  const char* what;
  const char* line;
  const char* message;
};

// A value of [Importacion] the run would refuse is refused before connecting, as the
// option's would be, naming the file, the section and the key; the option, when given, is
// read instead.
TEST(OutputFiles, TheImportSettingsAreCheckedBeforeConnecting) {
  const BadSetting cases[] = {
      {"ThreeConnections", "Conexiones=3",
       "Conexiones de [Importacion] en {} dice \"3\"; las conexiones de una "
       "importación son 1 o 2.\n"},
      {"ConnectionsInWords", "Conexiones=dos", "Conexiones de [Importacion] en {} dice \"dos\""},
      {"NoDateOrder", "OrdenFecha=DDMM",
       "OrdenFecha de [Importacion] en {} dice \"DDMM\"; el orden de las fechas es "
       "DMA, MDA o AMD.\n"},
  };
  for (const auto& bad : cases) {
    const ToolFolder folder;
    const std::string settings = (folder.Settings() / "vskSettings.ini").string();
    const std::string text = ReadFile(settings) + "[Importacion]\n" + bad.line + "\n";
    folder.WriteFile("etc/vskSettings.ini", text);
    const auto refused = RunImportTool(ImportOf(folder, SampleWorkbook(), {}), WithPassword("x"));
    EXPECT_EQ(refused.status, 2) << bad.what << "\n" << refused.err;
    std::string message = bad.message;
    message.replace(message.find("{}"), 2, settings);
    EXPECT_THAT(refused.err, StartsWith("quorvix-import: El ajuste " + message)) << bad.what;
  }
  const ToolFolder folder;
  folder.WriteFile("etc/vskSettings.ini",
                   ReadFile(folder.Settings() / "vskSettings.ini") + "[Importacion]\nConexiones=3\n");
  const auto overridden = RunImportTool(
      ImportOf(folder, SampleWorkbook(), {"--connections", "1", "--password-env", "QUORVIX_TEST_PASSWORD"}),
      WithPassword("x"));
  EXPECT_EQ(overridden.status, 3) << overridden.err;
}

// The summary names the workbook of rows to correct; a run with none writes none (an
// earlier file of that name stays as it was) and says so; a workbook that cannot be written
// is told on standard error, also under --quiet, and the run is no success.
TEST(OutputFiles, TheRowsToCorrectAreNamedOrTheirFailureTold) {
  const FreshDatabase db;
  const ToolFolder folder;
  const std::string rejected = folder.WriteFile("por_corregir.xlsx", "filas de antes");
  const std::string report = folder.WriteFile("informe.csv", "un informe anterior");
  auto withBadRow = ConnectionArguments(folder, db);
  withBadRow.insert(withBadRow.end(), {"--workbook", WizardWorkbook("conversion_error.xlsx"), "--project", "1",
                                       "--category", "12", "--skip-bad-rows", "--overwrite"});

  auto first = withBadRow;
  first.insert(first.end(), {"--rejected", rejected, "--report", report});
  const auto run = RunImportTool(first, WithPassword(db.Settings().password));
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_EQ(SummaryFigure(run.out, "Filas por corregir"), "1");
  EXPECT_THAT(Lines(run.out), Contains("    " + rejected));
  const Workbook book = Workbook::Open(rejected, TextForms());
  const Worksheet& sheet = book.ActiveSheet();
  EXPECT_EQ(sheet.Text(3, sheet.CurrentRegion().columns),
            "Fila 4 de la hoja original, columna I: el valor \"mil pesos\" no es un número");
  EXPECT_THAT(ReadFile(report), HasSubstr("mil pesos"));

  // Nothing to correct (a workbook whose names are all taken): none written.
  const std::string kept = folder.WriteFile("nada.xlsx", "filas de antes");
  auto clean = ConnectionArguments(folder, db);
  clean.insert(clean.end(), {"--workbook", WizardWorkbook("taken.xlsx"), "--project", "1", "--category", "12",
                             "--rejected", kept, "--overwrite"});
  const auto none = RunImportTool(clean, WithPassword(db.Settings().password));
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(SummaryFigure(none.out, "Filas por corregir"), "ninguna; no se escribió el libro");
  EXPECT_EQ(ReadFile(kept), "filas de antes");

  auto full = withBadRow;
  full.insert(full.end(), {"--rejected", "/dev/full"});
  const auto failed = RunImportTool(full, WithPassword(db.Settings().password));
  EXPECT_EQ(failed.status, 1) << failed.err;
  EXPECT_THAT(failed.err, HasSubstr("quorvix-import: --rejected: No se puede escribir el libro de filas por corregir "
                                    "\"/dev/full\": "));
}

}  // namespace
}  // namespace quorvix::test

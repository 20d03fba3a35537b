// quorvix-import: the wizard's import from the command line. See --help.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <filesystem>
#include <optional>
#include <utility>

#include "cli/CommandLine.h"
#include "cli/HeadlessWizard.h"
#include "cli/Password.h"
#include "cli/ProgressReport.h"
#include "cli/SheetCheck.h"

namespace quorvix::cli {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

// While it lives, SIGINT and SIGTERM ask the run to stop after the row in hand; a second
// signal ends the program at once, as it would without the handler.
class StopSignals {
public:
  StopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &savedInt_);
    sigaction(SIGTERM, &action, &savedTerm_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &savedInt_, nullptr);
    sigaction(SIGTERM, &savedTerm_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

private:
  struct sigaction savedInt_ {};
  struct sigaction savedTerm_ {};
};

// Characters, not bytes, so that accented labels line up.
std::string Padded(const std::string& text, std::size_t width) {
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return text + std::string(width > characters ? width - characters : 1, ' ');
}

void PrintSummary(std::ostream& out, const TImportSummary& summary, double seconds,
                  const std::filesystem::path& logFile, int status) {
  const char* outcome = status == ExitDone       ? "completa"
                        : status == ExitRunError ? "terminada por un error"
                                                 : "detenida por una señal";
  const std::pair<const char*, int> counts[] = {
      {"Filas leídas", summary.rowsRead},
      {"CI guardados", summary.stored},
      {"Nombres ya existentes", summary.namesTaken},
      {"Proveedores no encontrados", summary.missingProviders},
      {"Usuarios no encontrados", summary.missingUsers},
      {"Centros de costos no encontrados", summary.missingCostCenters},
      {"Rechazados por la base de datos", summary.refused},
      {"Filas con error", summary.failedRows},
  };
  constexpr std::size_t Width = 36;
  out << "Resumen de la importación (" << outcome << ")\n";
  for (const auto& [label, count] : counts) out << "  " << Padded(label, Width) << count << '\n';
  out << "  " << Padded("Tiempo", Width) << FormatDuration(seconds) << " (" << FormatDecimal(seconds) << " s)\n";
  if (!logFile.empty()) out << "  " << Padded("Registro de la ejecución", Width) << logFile.string() << '\n';
  out << std::flush;
}

// One line per row, tab-separated: id and name; categories add the parent's id between
// them (empty at the top of the tree).
void PrintList(const std::vector<ListEntry>& entries, bool withParent) {
  for (const auto& entry : entries) {
    std::cout << entry.id << '\t';
    if (withParent) {
      if (entry.parentId) std::cout << *entry.parentId;
      std::cout << '\t';
    }
    std::cout << entry.name << '\n';
  }
}

int RunCheck(const Options& options) {
  SheetCheckResult result;
  try {
    result = CheckWorkbook(options.workbook);
  } catch (const WorkbookError& error) {
    std::cerr << "quorvix-import: --workbook: " << error.what() << ".\n";
    return ExitRunError;
  }
  for (const auto& problem : result.problems) std::cout << problem.what() << '\n';
  const std::size_t count = result.problems.size();
  std::cout << result.dataRows << (result.dataRows == 1 ? " fila de datos; " : " filas de datos; ");
  if (count == 0) {
    std::cout << "ninguna celda terminaría la importación.\n";
  } else {
    std::cout << count << (count == 1 ? " celda terminaría" : " celdas terminarían") << " la importación.\n";
  }
  return count == 0 ? ExitDone : ExitRunError;
}

int RunWithDatabase(const Options& options) {
  const std::string password = ReadPassword(options);
  const bool import = options.mode == Mode::Import;

  TWizardEnvironment environment{options.settingsFolder, ProgramFolder()};
  if (options.logFolder) environment.logsFolder = std::filesystem::absolute(*options.logFolder).lexically_normal();
  environment.runLog = import;
  // Page two asks for a file name before it connects; a listing opens no workbook.
  const std::string workbook = import || !options.workbook.empty() ? options.workbook : "-";

  std::optional<int> terminal;
  if (isatty(STDERR_FILENO) != 0) terminal = STDERR_FILENO;
  ProgressReport progress(std::cerr, terminal, import);
  ConsoleView view(progress);
  HeadlessWizard wizard(view, std::move(environment));
  if (import && !options.quiet) {
    wizard.Wizard().SetLogObserver([&progress](const std::string& line) { progress.Print(std::cout, line); });
  }

  if (import) {
    if (const auto problem = wizard.Wizard().RunLogUnavailable()) {
      std::cerr << "quorvix-import: " << (options.logFolder ? "--log-dir: " : "") << *problem << ".\n";
      return ExitBadArguments;
    }
    const auto& logFile = wizard.Wizard().LogFilePath();
    if (logFile.filename() != TRunLog::FileName) {
      std::cerr << "quorvix-import: otra ejecución tiene abierto " << TRunLog::FileName << "; el registro de esta es "
                << logFile.string() << ".\n";
    }
  }
  if (int status = wizard.Connect(options, password, workbook)) return status;
  if (options.mode == Mode::ListProjects) {
    PrintList(wizard.Projects(), false);
    return ExitDone;
  }
  if (int status = wizard.ChooseProject(options)) return status;
  if (options.mode == Mode::ListCategories) {
    PrintList(wizard.Categories(), true);
    return ExitDone;
  }
  if (int status = wizard.ChooseCategory(options)) return status;

  StopSignals signals;
  view.SetStopRequest([] { return stopSignal != 0; });
  const auto started = std::chrono::steady_clock::now();
  const int status = wizard.Import();
  progress.Finish();
  if (status == ExitBadArguments) return status;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  PrintSummary(std::cout, wizard.Wizard().Summary(), seconds, wizard.Wizard().LogFilePath(), status);
  return status == ExitInterrupted ? 128 + stopSignal : status;
}

}  // namespace

}  // namespace quorvix::cli

int main(int argc, char** argv) {
  using namespace quorvix::cli;
  Options options;
  if (auto status = ParseCommandLine(argc, argv, options)) return *status;
  try {
    return options.mode == Mode::Check ? RunCheck(options) : RunWithDatabase(options);
  } catch (const quorvix::UsageError& error) {
    std::cerr << "quorvix-import: " << error.what() << '\n';
    return ExitBadArguments;
  } catch (const std::exception& error) {
    std::cerr << "quorvix-import: " << error.what() << '\n';
    return ExitRunError;
  }
}

// quorvix-import: the wizard's import from the command line. See --help.
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "Tools/Csv.h"
#include "Tools/Trim.h"
#include "app/RowReport.h"
#include "cli/CommandLine.h"
#include "cli/DiagnosisTable.h"
#include "cli/HeadlessWizard.h"
#include "cli/OutputChecks.h"
#include "cli/Password.h"
#include "cli/ProgressReport.h"
#include "cli/RunSummary.h"
#include "cli/SheetCheck.h"
#include "cli/StopSignals.h"
#include "import/RowsInFlight.h"
#include "import/TemplateValues.h"
#include "workbook/HeaderCheck.h"
#include "workbook/ImportForms.h"
#include "workbook/ImportLayout.h"
#include "workbook/TemplateWriter.h"

namespace quorvix::cli {

namespace {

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
  // Dates are checked in the order an import would read them.
  const SheetCheckResult result =
      CheckWorkbook(options.workbook, FormsForImport(options.settingsFolder, options.dateOrder).forms);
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

// A file of the same name may be a filled workbook, or the one being imported: the window
// asks, the command line wants to be told (--overwrite).
std::optional<int> OutputsRefused(const Options& options) {
  const auto refusal = OutputRefused(options);
  if (!refusal) return std::nullopt;
  std::cerr << "quorvix-import: " << *refusal << '\n';
  return ExitBadArguments;
}

int RunTemplate(const Options& options, const TTemplateValues& values = {}) {
  if (auto refused = OutputsRefused(options)) return *refused;
  try {
    WriteTemplate(options.workbook, values);
  } catch (const std::runtime_error& error) {
    std::cerr << "quorvix-import: --template: " << error.what() << ".\n";
    return ExitBadArguments;
  }
  std::cout << "Plantilla escrita en " << options.workbook
            << (options.extensionAdded ? " (se agregó la extensión .xlsx al nombre dado)" : "")
            << (values.empty() ? "" : ", con los nombres de la CMDB en la hoja Valores")
            << ": llene la hoja Dispositivos desde la fila 3 y guárdela con esa hoja a la vista.\n";
  return ExitDone;
}

// Connects as page two would, with no workbook and no run log, and checks the CMDB
// without writing to it.
int RunDiagnosis(const Options& options) {
  const std::string password = ReadPassword(options);
  TWizardEnvironment environment{options.settingsFolder, ProgramFolder()};
  environment.listOnly = true;
  ProgressReport progress(std::cerr, std::nullopt, false);
  ConsoleView view(progress);
  HeadlessWizard wizard(view, std::move(environment));
  TDiagnosis diagnosis;
  try {
    diagnosis = wizard.Diagnose(options, password);
  } catch (const quorvix::DatabaseError& error) {
    std::cerr << "quorvix-import: " << error.what() << '\n';
    return ExitConnectionFailed;
  }
  PrintDiagnosis(std::cout, diagnosis);
  return diagnosis.Problems() == 0 ? ExitDone : ExitRunError;
}

// The report's file is created once the run is about to begin, so a run that never gets
// that far leaves none (nor empties one from before); whether it can be is found first.
int ReportRefused(const TReportError& error) {
  std::cerr << "quorvix-import: --report: " << error.what() << ".\n";
  return ExitBadArguments;
}

int RunWithDatabase(const Options& options) {
  const bool import = options.mode == Mode::Import;
  // The wizard reads the workbook when the run begins, as the window does, so what is
  // imported is what the file holds then. One that is no workbook, or whose columns the
  // import could not place, is refused before anything connects, from its header rows
  // (text in any notation), as --check refuses it.
  if (import) {
    CheckImportHeader(options.workbook, TextForms());
    // And settings the run would refuse (SettingsError) once connected.
    FormsForImport(options.settingsFolder, options.dateOrder);
    if (!options.preview) ConnectionsForImport(options.settingsFolder, options.connections);
  }
  if (auto refused = OutputsRefused(options)) return *refused;
  const std::string password = ReadPassword(options);

  TWizardEnvironment environment{options.settingsFolder, ProgramFolder()};
  environment.reportBesideLog = false;
  if (options.logFolder) environment.logsFolder = std::filesystem::absolute(*options.logFolder).lexically_normal();
  environment.listOnly = !import;
  environment.dateOrder = options.dateOrder;
  environment.connections = options.connections;
  // Page two asks for a file name before it connects; a listing opens no workbook.
  const std::string workbook = import || !options.workbook.empty() ? options.workbook : "-";

  const bool showProgress = import && !options.quiet;
  std::optional<int> terminal;
  if (isatty(STDERR_FILENO) != 0) terminal = STDERR_FILENO;
  ProgressReport progress(std::cerr, terminal, showProgress);
  ConsoleView view(progress);
  HeadlessWizard wizard(view, std::move(environment));
  if (showProgress) {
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
  if (showProgress) {
    std::cerr << "quorvix-import: Conectando a " << TrimBlanksAndControls(options.server) << "…\n" << std::flush;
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
  if (options.mode == Mode::Template) {
    return RunTemplate(options, ReadTemplateValues(wizard.Wizard().GetProjectId(), wizard.ChosenCategoryId()));
  }
  std::shared_ptr<TRowReport> report;
  if (options.reportFile) {
    try {
      report = std::make_shared<TRowReport>(*options.reportFile, CsvSeparatorOfLocale());
    } catch (const TReportError& error) {
      return ReportRefused(error);
    }
  }
  wizard.Wizard().SetPreview(options.preview);
  wizard.Wizard().SetSkipBadRows(options.skipBadRows);
  wizard.Wizard().SetRejectedRowsFile(options.rejectedFile);
  wizard.Wizard().SetRowReport(report);

  StopSignals signals;
  view.SetStopRequest(StopSignals::Received);
  const auto started = std::chrono::steady_clock::now();
  RunEnd end;
  end.status = wizard.Import();
  progress.Finish();
  if (end.status == ExitBadArguments) {
    // Refused before its first row (another import holds the database): the report that
    // was made for it would say nothing, and is not left behind.
    if (report) {
      wizard.Wizard().SetRowReport(nullptr);
      report.reset();
      std::error_code ignored;
      std::filesystem::remove(*options.reportFile, ignored);
    }
    return end.status;
  }
  end.failure = wizard.Failure();
  end.connectionLost = !wizard.Wizard().Connected();
  end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  end.logFile = wizard.Wizard().LogFilePath();
  if (options.rejectedFile) end.rejectedFile = std::filesystem::absolute(*options.rejectedFile).lexically_normal();
  end.rejectedRows = wizard.Wizard().RejectedRowCount();
  end.rejectedFailure = wizard.Wizard().RejectedWriteFailure();
  PrintSummary(std::cout, wizard.Wizard().Summary(), end);
  int status = end.status == ExitInterrupted ? 128 + StopSignals::ReceivedNumber() : end.status;
  // Rows to correct that did not reach their workbook are told also under --quiet, and the
  // run does not pass for one that went well.
  if (!end.rejectedFailure.empty()) {
    std::cerr << "quorvix-import: --rejected: " << end.rejectedFailure << ".\n";
    if (status == ExitDone || status == ExitRowsNotStored) status = ExitRunError;
  }
  return status;
}

}  // namespace

}  // namespace quorvix::cli

int main(int argc, char** argv) {
  using namespace quorvix::cli;
  // The system's and the drivers' messages in the user's language where they are
  // translated (libpq's are); numbers and dates keep the C library's own forms.
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
  Options options;
  if (auto status = ParseCommandLine(argc, argv, options)) return *status;
  try {
    switch (options.mode) {
      case Mode::Check:
        return RunCheck(options);
      case Mode::Template:
        return options.templateValues ? RunWithDatabase(options) : RunTemplate(options);
      case Mode::Diagnose:
        return RunDiagnosis(options);
      default:
        return RunWithDatabase(options);
    }
  } catch (const quorvix::ColumnLayoutError& error) {
    std::cerr << "quorvix-import: --workbook: " << error.Advised("quorvix-import --template") << ".\n";
    return ExitBadArguments;
  } catch (const quorvix::WorkbookError& error) {
    // Found before anything connects, in --check as in an import.
    std::cerr << "quorvix-import: --workbook: " << error.what() << ".\n";
    return ExitBadArguments;
  } catch (const quorvix::SettingsError& error) {
    std::cerr << "quorvix-import: " << error.what() << ".\n";
    return ExitBadArguments;
  } catch (const quorvix::UsageError& error) {
    std::cerr << "quorvix-import: " << error.what() << '\n';
    return ExitBadArguments;
  } catch (const std::exception& error) {
    std::cerr << "quorvix-import: " << error.what() << '\n';
    return ExitRunError;
  }
}

#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "Tools/Errors.h"
#include "workbook/DateOrder.h"

namespace quorvix::cli {

// Exit statuses a script can act on.
enum ExitStatus : int {
  ExitDone = 0,              // every row stored or already there; a clean sheet; a list shown;
                             // a CMDB with everything the program needs
  ExitRunError = 1,          // the run (or preview) ended on an error; cells that would end it; a
                             // CMDB that lacks something the program needs
  ExitBadArguments = 2,      // bad arguments or workbook, or a check of the wizard refused the entries
  ExitConnectionFailed = 3,  // the database could not be reached
  ExitRowsNotStored = 4,     // the run went to its end, but the database refused rows or rows failed
  ExitInterrupted = 130,     // stopped by SIGINT or SIGTERM after the row in hand
};

enum class Mode { Import, Check, ListProjects, ListCategories, Template, Diagnose };

struct Options {
  Mode mode = Mode::Import;
  std::string engine = "SQL";
  std::string user;
  std::string server;
  std::string database;
  std::string workbook;         // with --template, the workbook to write
  bool overwrite = false;       // --template may replace a file that is there
  bool extensionAdded = false;  // --template's name lacked ".xlsx", which was added
  std::string project;          // an id or a name, as the project list shows it
  bool projectById = false;     // --project-id: the text is an id, never a name
  std::string category;         // an id or a name, as the project's category list shows it
  bool categoryById = false;
  std::filesystem::path settingsFolder = "/etc";
  std::optional<std::filesystem::path> logFolder;
  std::string passwordVariable;
  std::optional<std::filesystem::path> passwordFile;
  std::optional<int> loginTimeout;  // seconds; else the settings' or the database layer's
  bool quiet = false;               // no progress and no run-log lines; errors still shown
  bool preview = false;             // the import's steps and reads, no write
  bool skipBadRows = false;         // a row with a cell that does not convert is set aside, the run goes on
  std::optional<std::filesystem::path> rejectedFile;  // the rows not stored, to correct and import again
  bool templateValues = false;                        // the template lists the CMDB's names (connection options given)
  std::optional<std::filesystem::path> reportFile;    // the per-row CSV report
  std::optional<DateOrder> dateOrder;                 // how text dates are read, over the settings and the locale
  std::optional<int> connections;                     // the connections an import stores its rows on, over the settings
};

// Reads the command line into options. Returns an exit status when the program has
// nothing more to do: after --help or --version (0), or after a parse error or options
// the operation lacks, which it has reported on standard error (2).
std::optional<int> ParseCommandLine(int argc, char** argv, Options& options);

}  // namespace quorvix::cli

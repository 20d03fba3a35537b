#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "app/FrmFirstStep.h"

namespace quorvix::cli {

// How an import ended, as its closing report tells it.
struct RunEnd {
  int status = 0;               // the exit status
  std::exception_ptr failure;   // the error that ended the run, if one did
  bool connectionLost = false;  // the database connection was lost on the way
  double seconds = 0;
  std::filesystem::path logFile;
  // The workbook of rows to correct, when one was asked for (--rejected): the rows it
  // holds (none: it was not written) and why it could not be written, if it could not.
  std::optional<std::filesystem::path> rejectedFile;
  std::size_t rejectedRows = 0;
  std::string rejectedFailure;
};

// The closing report on standard output: the outcome, the summary's figures (the row that
// ended a run counted as failed), the time, the run log's path, the workbook of rows to
// correct, and the next step.
void PrintSummary(std::ostream& out, const TImportSummary& summary, const RunEnd& end);

}  // namespace quorvix::cli

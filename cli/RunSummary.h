#pragma once

#include <exception>
#include <filesystem>
#include <ostream>

#include "app/FrmFirstStep.h"

namespace quorvix::cli {

// How an import ended, as its closing report tells it.
struct RunEnd {
  int status = 0;               // the exit status
  std::exception_ptr failure;   // the error that ended the run, if one did
  bool connectionLost = false;  // the database connection was lost on the way
  double seconds = 0;
  std::filesystem::path logFile;
};

// The closing report on standard output: the outcome, the summary's figures (the row that
// ended a run counted as failed), the time, the run log's path, and the next step.
void PrintSummary(std::ostream& out, const TImportSummary& summary, const RunEnd& end);

}  // namespace quorvix::cli

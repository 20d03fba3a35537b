#pragma once

#include <string>

#include "app/RowReport.h"

namespace quorvix {

// What the item store's answer makes of a row: its outcome, and the run-log line it
// writes (none for a row stored, whose line follows its COMMIT).
struct TStoreVerdict {
  TRowOutcome outcome;
  std::string logLine;
};

// 0: stored. 1: already there (the name was taken between the row's check and its store,
// by another run). Any other code: refused, with the database's message on one line.
TStoreVerdict VerdictOfStore(int resultCode, const std::string& name, const std::string& message, int record);

}  // namespace quorvix

#pragma once

#include <ostream>

#include "import/Diagnosis.h"

namespace quorvix::cli {

// The diagnosis as a table a person reads in a terminal: one line per check with its
// result lined up in a second column, then a last line that says whether the CMDB has
// everything the program needs.
void PrintDiagnosis(std::ostream& out, const TDiagnosis& diagnosis);

}  // namespace quorvix::cli

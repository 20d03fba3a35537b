#pragma once

#include <string>
#include <vector>

#include "db/DBManagerClass.h"

namespace quorvix {

// One check of a diagnosis and what it found.
struct TDiagnosisLine {
  std::string check;     // "Procedimiento PRC_KRX_CATALOG", "  parámetro i_name", ...
  std::string result;    // "encontrado", "entrada, varchar", "falta", ...
  bool problem = false;  // something the program needs is missing or does not fit
};

struct TDiagnosis {
  std::vector<TDiagnosisLine> lines;
  int Problems() const;
};

// Checks the CMDB the manager is connected to against what the program needs
// (import/ProgramNeeds.h): the engine and driver that answered, the language text, every
// procedure with the parameters the program uses and the login's right to run it, and
// every table and column of the plain statements. Only reads: procedures are described,
// never called, and tables are read by statements that return no row. A right the engine
// cannot tell of is said to be so and is no problem. Raises DatabaseError when the
// connection is lost on the way.
TDiagnosis DiagnoseCmdb(TDBManager& manager);

}  // namespace quorvix

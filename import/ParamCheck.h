#pragma once

#include <string>

#include "db/StoredProcComponent.h"
#include "import/ProgramNeeds.h"

namespace quorvix {

// One parameter the program uses, judged against the database's description of it.
struct TParamVerdict {
  bool fits = false;
  std::string text;  // "entrada, varchar", or what does not fit
};

// described is null when the procedure has no parameter of that name. A parameter fits
// when it carries the program's value the way the program uses it (a value set must go
// in, a value read must come out) and its type takes every kind the program sets it as
// and gives every kind the program reads it as.
TParamVerdict JudgeParam(const TNeededParam& needed, const TProcParamDescription* described);

}  // namespace quorvix

// What the item store's answer makes of a row, without the database: the outcome and
// the line the run log gets, a driver's message of several lines joined onto one.
#include <gtest/gtest.h>

#include "import/StoreVerdict.h"

namespace quorvix {
namespace {

TEST(StoreVerdict, TheStoresAnswerGivesTheRowsOutcomeAndItsLine) {
  const struct {
    int resultCode;
    const char* message;
    TRowOutcome outcome;
    const char* logLine;
  } cases[] = {
      {0, "", TRowOutcome::Stored, ""},
      {1, "ya existe", TRowOutcome::AlreadyThere, "Error CI : PC-7 , ya existe en la BD. Registro 4"},
      {2, "el modelo no existe", TRowOutcome::Refused,
       "Error CI : PC-7 , la BD no lo guardó (el modelo no existe). Registro 4"},
      {-1, "ERROR:  valor demasiado largo\nDETAIL:  columna serial", TRowOutcome::Refused,
       "Error CI : PC-7 , la BD no lo guardó (ERROR: valor demasiado largo DETAIL: columna serial). Registro 4"},
  };
  for (const auto& c : cases) {
    const TStoreVerdict verdict = VerdictOfStore(c.resultCode, "PC-7", c.message, 4);
    EXPECT_EQ(verdict.outcome, c.outcome) << c.resultCode;
    EXPECT_EQ(verdict.logLine, c.logLine) << c.resultCode;
  }
}

}  // namespace
}  // namespace quorvix

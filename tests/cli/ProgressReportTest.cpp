// The progress line's count of rows, in agreement with its noun.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "cli/ProgressReport.h"

namespace quorvix::cli {
namespace {

using ::testing::StartsWith;

TEST(ProgressReport, TheRowsAreCountedInAgreement) {
  const struct {
    int total;
    const char* line;
  } cases[] = {
      {1, "Progreso: 1 de 1 fila (100 %)"},
      {2, "Progreso: 2 de 2 filas (100 %)"},
  };
  for (const auto& c : cases) {
    std::ostringstream errors;
    ProgressReport progress(errors, std::nullopt, true);
    progress.Start(c.total);
    progress.Advance(c.total);
    EXPECT_THAT(errors.str(), StartsWith(c.line)) << c.total;
  }
}

}  // namespace
}  // namespace quorvix::cli

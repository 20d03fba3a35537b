#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/WizardView.h"

namespace quorvix {

// A row's follow-up writes kept for its COMMIT: what is needed to make them again one by
// one should they fail there.
struct TWaitingWrites {
  // The CI-profile link's code and key, asked for before the writes that wait.
  std::optional<std::pair<std::string, int>> profile;
  // What asking for the link's code added: listed after the follow-ups' own additions,
  // where a row written one statement at a time lists it.
  std::vector<TAddition> profileAdditions;
  // The row's additions, and its held lines, before the follow-ups'.
  std::size_t additionsBefore = 0;
  std::size_t heldBefore = 0;
};

}  // namespace quorvix

#include "cli/Wording.h"

namespace quorvix::cli {

std::string ListInWords(const std::vector<std::string>& items, const std::string& lastJoin) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " " + lastJoin + " " : ", ";
    text += items[i];
  }
  return text;
}

}  // namespace quorvix::cli

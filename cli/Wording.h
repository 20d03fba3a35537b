#pragma once

#include <string>
#include <vector>

namespace quorvix::cli {

// Items as a Spanish list: "a", "a y b", "a, b y c" (or with "o").
std::string ListInWords(const std::vector<std::string>& items, const std::string& lastJoin);

}  // namespace quorvix::cli

#include "cli/NearestOption.h"

#include <algorithm>
#include <cctype>

namespace quorvix::cli {

namespace {

std::string Bare(const std::string& option) {
  std::string name = option.substr(std::min(option.find_first_not_of('-'), option.size()));
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return name;
}

// Edits (insertions, deletions, substitutions, swaps of two neighbours) from a to b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      const bool swapped = i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1];
      if (swapped) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// One slip in three letters, at least one: "--usr" finds "--user", "--colour" nothing.
constexpr std::size_t LettersPerSlip = 3;

}  // namespace

std::vector<std::string> NearestOptions(const std::string& unknown, const std::vector<std::string>& known) {
  const std::string name = Bare(unknown);
  if (name.empty()) return {};
  std::vector<std::string> nearest;
  for (const auto& option : known) {
    if (Bare(option) == name) return {option};
  }
  // A beginning: "-u" or "--pass". Of a letter, only the long options' beginnings count,
  // as "-u" is no slip of "-q".
  for (const auto& option : known) {
    const std::string bare = Bare(option);
    if (bare.size() > 1 && bare.rfind(name, 0) == 0) nearest.push_back(option);
  }
  if (!nearest.empty() || name.size() == 1) return nearest;
  const std::size_t allowed = std::max<std::size_t>(1, name.size() / LettersPerSlip);
  std::size_t best = allowed + 1;
  for (const auto& option : known) {
    const std::size_t distance = EditDistance(name, Bare(option));
    if (distance < best) {
      best = distance;
      nearest.clear();
    }
    if (distance == best) nearest.push_back(option);
  }
  return nearest;
}

}  // namespace quorvix::cli

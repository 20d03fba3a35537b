#include "workbook/LayoutRefusal.h"

#include <cstdlib>
#include <optional>

#include "Tools/CellAddress.h"
#include "workbook/ImportLayout.h"

namespace quorvix {

namespace {

// Names listed at most; the rest are counted.
constexpr std::size_t ListedNames = 4;
// Groups of columns out of place described at most; the columns of the rest are counted.
constexpr std::size_t DescribedMoves = 3;

std::string Name(int position) { return ImportLayout()[static_cast<std::size_t>(position - 1)].header; }

const std::vector<int>& PlacesOf(const HeaderPlaces& places, int position) {
  return places[static_cast<std::size_t>(position - 1)];
}

// "a", "a y b", "a, b y c"; beyond ListedNames, "a, b, c, d y otras 5" and what they are.
std::string Listed(const std::vector<std::string>& items, const std::string& others = "") {
  std::string text;
  const std::size_t shown = items.size() > ListedNames ? ListedNames : items.size();
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) text += i + 1 == shown && shown == items.size() ? " y " : ", ";
    text += items[i];
  }
  if (shown < items.size()) text += " y otras " + std::to_string(items.size() - shown) + others;
  return text;
}

std::string Distance(int shift) {
  const int steps = std::abs(shift);
  return (steps == 1 ? std::string("una posición") : std::to_string(steps) + " posiciones") +
         (shift < 0 ? " a la izquierda" : " a la derecha");
}

std::string Repeated(const HeaderPlaces& places) {
  std::vector<std::string> repeated;
  for (int position = 1; position <= FixedColumnCount; ++position) {
    const auto& at = PlacesOf(places, position);
    if (at.size() < 2) continue;
    std::string where;
    for (std::size_t i = 0; i < at.size(); ++i) {
      where += (i == 0 ? "" : i + 1 == at.size() ? " y en " : ", en ") + ColumnLetters(at[i]);
    }
    repeated.push_back("la columna " + Name(position) + " está " + std::to_string(at.size()) + " veces (en " + where +
                       ")");
  }
  return Listed(repeated, " repetidas");
}

std::string Missing(const std::vector<int>& missing) {
  if (missing.size() == 1) {
    return "falta la columna " + Name(missing.front()) + " (se esperaba en " + ColumnLetters(missing.front()) + ")";
  }
  std::vector<std::string> names;
  names.reserve(missing.size());
  for (const int position : missing) names.push_back(Name(position) + " (" + ColumnLetters(position) + ")");
  if (missing.size() <= ListedNames) return "faltan las columnas " + Listed(names);
  return "faltan " + std::to_string(missing.size()) + " columnas: " + Listed(names);
}

// Columns of the layout found the same distance from their places, one after the other
// but for missing or repeated ones between them.
struct Move {
  int first;
  int last;
  int shift;
  int count;
};

std::vector<Move> Moves(const HeaderPlaces& places) {
  std::vector<Move> moves;
  int lastFound = 0;  // the last column of the layout found once, in place or not
  for (int position = 1; position <= FixedColumnCount; ++position) {
    const auto& at = PlacesOf(places, position);
    if (at.size() != 1) continue;
    const int found = lastFound;
    lastFound = position;
    if (at.front() == position) continue;
    const int shift = at.front() - position;
    if (!moves.empty() && moves.back().last == found && moves.back().shift == shift) {
      moves.back().last = position;
      ++moves.back().count;
    } else {
      moves.push_back({position, position, shift, 1});
    }
  }
  return moves;
}

// The lone column found in the place of the lone column `move`, itself found in that one's.
std::optional<std::size_t> SwappedWith(const std::vector<Move>& moves, std::size_t index) {
  const Move& move = moves[index];
  if (move.count != 1) return std::nullopt;
  for (std::size_t other = index + 1; other < moves.size(); ++other) {
    if (moves[other].count == 1 && moves[other].first == move.first + move.shift && moves[other].shift == -move.shift) {
      return other;
    }
  }
  return std::nullopt;
}

std::string Described(const Move& move, const std::vector<int>& missing) {
  const std::string distance = Distance(move.shift);
  if (move.count == 1) {
    return "la columna " + Name(move.first) + " está en " + ColumnLetters(move.first + move.shift) +
           " (se esperaba en " + ColumnLetters(move.first) + ")";
  }
  const std::string count = std::to_string(move.count);
  bool afterMissing = false;
  for (const int position : missing) afterMissing = afterMissing || position == move.first - 1;
  if (afterMissing && missing.size() == 1) return "las " + count + " siguientes están corridas " + distance;
  if (afterMissing) return "las " + count + " que siguen a " + Name(move.first - 1) + " están corridas " + distance;
  return "las " + count + " columnas de " + Name(move.first) + " a " + Name(move.last) + " están corridas " + distance;
}

std::string OutOfPlace(const std::vector<int>& missing, const HeaderPlaces& places) {
  const std::vector<Move> moves = Moves(places);
  std::vector<bool> told(moves.size(), false);
  std::string text;
  std::size_t described = 0;
  int untold = 0;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (told[i]) continue;
    told[i] = true;
    const auto swapped = SwappedWith(moves, i);
    if (swapped) told[*swapped] = true;
    if (described == DescribedMoves) {
      untold += moves[i].count + (swapped ? 1 : 0);
      continue;
    }
    ++described;
    text += "; ";
    if (swapped) {
      text += "las columnas " + Name(moves[i].first) + " y " + Name(moves[*swapped].first) + " están intercambiadas";
    } else {
      text += Described(moves[i], missing);
    }
  }
  if (untold > 0) text += "; otras " + std::to_string(untold) + " están fuera de su lugar";
  return text;
}

}  // namespace

std::string LayoutRefusal(const HeaderPlaces& places) {
  std::vector<int> missing;
  bool repeated = false;
  bool moved = false;
  for (int position = 1; position <= FixedColumnCount; ++position) {
    const auto& at = PlacesOf(places, position);
    if (at.empty()) missing.push_back(position);
    repeated = repeated || at.size() > 1;
    moved = moved || (at.size() == 1 && at.front() != position);
  }
  // Some columns named out of place while others are missing: no column can be trusted to
  // hold what its place says. Those out of place matter only then.
  const bool misplaced = moved && !missing.empty();
  if (!repeated && !misplaced) return {};
  std::string text = Repeated(places);
  if (!missing.empty()) text += (text.empty() ? "" : "; ") + Missing(missing);
  if (misplaced) text += OutOfPlace(missing, places);
  return text;
}

}  // namespace quorvix

#pragma once

#include <array>
#include <string>
#include <vector>

namespace quorvix {

inline constexpr int FixedColumnCount = 38;

// Where a sheet's row 1 names each fixed column of the layout: the sheet's columns (from
// 1) whose header is that column's, by the layout's position less one. None when the
// sheet does not name it, several when it names it more than once.
using HeaderPlaces = std::array<std::vector<int>, FixedColumnCount>;

// Why a sheet's columns cannot be placed, in a few lines whatever the sheet: the columns
// named twice and those missing first, each with its expected place; then, when some are
// missing, those out of place summed up by how far they moved ("las 32 siguientes están
// corridas una posición a la izquierda"), two that took each other's places as a pair.
// Empty when the columns can be placed: every one named once (in any order), or some
// missing and the others in their places.
std::string LayoutRefusal(const HeaderPlaces& places);

}  // namespace quorvix

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvix {

// Column number (1 = A) as the sheet shows it: "A", "Z", "AA", "AL", "XFD".
std::string ColumnLetters(int column);

// Reads an A1-style reference ("B7", "AA12"). Returns false unless the text is letters
// followed by digits with no sign, blank or other character; the numbers are not checked
// against any sheet's limits.
bool ParseCellReference(std::string_view text, std::uint32_t& row, std::uint32_t& column);

}  // namespace quorvix

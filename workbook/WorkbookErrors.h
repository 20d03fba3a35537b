#pragma once

#include <cstddef>
#include <string_view>

#include "Tools/Errors.h"

namespace quorvix {

// The most characters a cell holds: a spreadsheet program writes no more, and a text
// beyond it in a file is no honest cell.
inline constexpr std::size_t kMaxCellTextChars = 32767;

// The characters of a UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);

}  // namespace quorvix

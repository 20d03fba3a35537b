#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quorvix::cli {

// Items as a Spanish list: "a", "a y b", "a, b y c" (or with "o", "ni").
std::string ListInWords(const std::vector<std::string>& items, const std::string& lastJoin);

// The columns a UTF-8 text takes on a terminal: one a character.
std::size_t Columns(const std::string& text);

// The text's words in lines of at most width columns (a word wider than that on a line of
// its own), joined by line breaks; the lines after the first start with indent, which is
// not counted in the width.
std::string Wrapped(const std::string& text, std::size_t width, const std::string& indent = "");

}  // namespace quorvix::cli

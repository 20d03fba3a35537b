/*
 * Builds text for the terminal by appending to one string, with line breaking that measures words
 * in UTF-8 characters, not bytes, so accented words do not wrap early.
 */
#include "cli/Wording.h"

#include <sstream>

namespace quorvix::cli {

std::string ListInWords(const std::vector<std::string>& items, const std::string& lastJoin) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " " + lastJoin + " " : ", ";
    text += items[i];
  }
  return text;
}

std::size_t Columns(const std::string& text) {
  std::size_t columns = 0;
  // Continuation bytes (10xxxxxx) add nothing, so a two-byte "é" counts 1.
  for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

std::string Wrapped(const std::string& text, std::size_t width, const std::string& indent) {
  std::istringstream words(text);
  std::string wrapped;
  std::size_t used = 0;
  for (std::string word; words >> word;) {
    // Nothing is placed yet, so the first word goes in without a break, even when wider than
    // width.
    if (used == 0) {
      used = Columns(word);
    } else if (used + 1 + Columns(word) <= width) {
      // The space counts too: at width 10, 4 used + 1 + 5 still fits.
      wrapped += ' ';
      used += 1 + Columns(word);
    } else {
      wrapped += '\n' + indent;
      used = Columns(word);
    }
    wrapped += word;
  }
  return wrapped;
}

}  // namespace quorvix::cli

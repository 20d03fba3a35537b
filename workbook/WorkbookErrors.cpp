/*
 * Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é", two bytes, counts one.
 */
#include "workbook/WorkbookErrors.h"

namespace quorvix {

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace quorvix

/*
 * Tells whether a number format shows a date or time, either by the id of a built-in format or by
 * scanning a format code until a date letter, the first semicolon or the end settles it.
 */
#include "workbook/NumberFormats.h"

namespace quorvix {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsDatePart(char c) {
  c = Lower(c);
  return c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's';
}

}  // namespace

bool IsBuiltInDateFormat(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool IsDateFormatCode(std::string_view code) {
  for (std::size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    switch (c) {
      case ';':
        return false;  // only the first section decides
      case '"': {
        std::size_t close = code.find('"', i + 1);
        if (close == std::string_view::npos) return false;
        i = close;
        break;
      }
      case '\\':
      case '_':
      case '*':
        ++i;
        break;  // the next character is shown, padded to, or repeated
      case '[': {
        std::size_t close = code.find(']', i + 1);
        if (close == std::string_view::npos) return false;
        std::string_view inside = code.substr(i + 1, close - i - 1);
        // Empty brackets start as false and are skipped. [hh] stays true and ends the scan, while
        // [Red] fails at its R and the scan goes on after the closing bracket.
        bool elapsed = !inside.empty();
        for (char part : inside) elapsed = elapsed && (Lower(part) == 'h' || Lower(part) == 'm' || Lower(part) == 's');
        if (elapsed) return true;
        i = close;
        break;
      }
      default:
        if (IsDatePart(c)) return true;
    }
  }
  return false;
}

}  // namespace quorvix

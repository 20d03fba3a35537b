/*
 * Converts sheet cells into the texts, integers, reals and dates an import needs, or throws a
 * ConversionError that names the cell and shows its text. The overloads on a worksheet fetch the
 * value and the sheet's text forms and leave the work to those on a value. Integers and reals
 * share one reading of numbers, while dates go through the text form.
 */
#include "workbook/CellConversions.h"

#include <cmath>
#include <limits>
#include <optional>

#include "Tools/TextCodec.h"
#include "workbook/WorkbookErrors.h"

namespace quorvix {
namespace {

// Dates, truth values, errors and empty cells give no number, so the callers refuse them instead
// of turning them into 0 or 1.
std::optional<double> AsNumber(const CellValue& value, const TextForms& forms) {
  switch (value.Kind()) {
    case CellKind::Number:
      return value.Number();
    case CellKind::Text:
      return forms.ParseNumber(value.Text());
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string ToText(const Worksheet& sheet, int row, int column) {
  std::string text = sheet.Text(row, column);
  // The database ends a text at a NUL character: the value would arrive cut short.
  if (text.find('\0') != std::string::npos) {
    throw ConversionError(row, column, ShownText(sheet, row, column), "un texto: tiene un carácter nulo");
  }
  return text;
}

std::string ShownText(const Worksheet& sheet, int row, int column) {
  std::string shown;
  for (const char c : sheet.Text(row, column)) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return shown;
}

std::u16string ToWideText(const Worksheet& sheet, int row, int column) {
  // Going through ToText keeps the refusal of NUL characters for wide texts too.
  return Utf8ToUtf16(ToText(sheet, row, column), MalformedUtf8::ReplaceEachByte);
}

std::int32_t ToInteger(const CellValue& value, const TextForms& forms, int row, int column) {
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  std::optional<double> number = AsNumber(value, forms);
  if (!number) throw ConversionError(row, column, forms.Text(value), "un número entero");
  // Rounded as a variant turns a number into an integer: to the nearest, halves to even.
  double rounded = std::nearbyint(*number);
  // The range is tested after rounding: 2147483647.4 passes, but 2147483647.5 rounds to 2147483648
  // and is refused. The negated form also refuses a NaN, and the cast below would be undefined for
  // either.
  if (!(rounded >= kLowest && rounded <= kHighest))
    throw ConversionError(row, column, forms.Text(value), "un número entero entre -2147483648 y 2147483647");
  return static_cast<std::int32_t>(rounded);
}

std::int32_t ToInteger(const Worksheet& sheet, int row, int column) {
  return ToInteger(sheet.Value(row, column), sheet.Forms(), row, column);
}

double ToReal(const CellValue& value, const TextForms& forms, int row, int column) {
  std::optional<double> number = AsNumber(value, forms);
  if (!number) throw ConversionError(row, column, forms.Text(value), "un número");
  return *number;
}

double ToReal(const Worksheet& sheet, int row, int column) {
  return ToReal(sheet.Value(row, column), sheet.Forms(), row, column);
}

double ToDate(const CellValue& value, const TextForms& forms, int row, int column) {
  // A date cell and a typed date are read by the same rule, since both are parsed from their text.
  // The same text then appears in the error.
  std::string text = forms.Text(value);
  std::optional<double> date = forms.ParseDateTime(text);
  if (!date) throw ConversionError(row, column, text, "una fecha con el formato " + forms.DateShape());
  return *date;
}

double ToDate(const Worksheet& sheet, int row, int column) {
  return ToDate(sheet.Value(row, column), sheet.Forms(), row, column);
}

}  // namespace quorvix

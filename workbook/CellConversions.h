#pragma once

#include <cstdint>
#include <string>

#include "workbook/CellValue.h"
#include "workbook/TextForms.h"
#include "workbook/Worksheet.h"

namespace quorvix {

// The conversions the import applies to a data cell, by the kind its column holds. Each
// failure throws ConversionError naming the row, the column letter, the cell's text form
// and what was expected. A code column (model, brand, city...) takes ToText: the lookups
// resolve the name to the code.
//
// The overloads on a value serve where there is no sheet; row and column then only name
// the cell in the message.

// The text form (UTF-8). A text holding a NUL character, which the database would cut
// there, is a conversion error.
std::string ToText(const Worksheet& sheet, int row, int column);
// The text form as a message or a report shows it, a NUL character written \0.
std::string ShownText(const Worksheet& sheet, int row, int column);
// The text form as UTF-16.
std::u16string ToWideText(const Worksheet& sheet, int row, int column);

// A number, or a text that reads as one in the decimal notation, rounded to the nearest
// whole number (halves to even) within the signed 32-bit range. Anything else, a date or
// a truth value among them, is a conversion error.
std::int32_t ToInteger(const Worksheet& sheet, int row, int column);
std::int32_t ToInteger(const CellValue& value, const TextForms& forms, int row, int column);

// A number, or a text that reads as one in the decimal notation.
double ToReal(const Worksheet& sheet, int row, int column);
double ToReal(const CellValue& value, const TextForms& forms, int row, int column);

// The text form read as a date in the short date format, optionally followed by a time of
// day (the text form of a date cell that is not at midnight). A result of exactly 0.0
// (30 December 1899) is returned as it is; the record's date setter ignores it.
double ToDate(const Worksheet& sheet, int row, int column);
double ToDate(const CellValue& value, const TextForms& forms, int row, int column);

}  // namespace quorvix

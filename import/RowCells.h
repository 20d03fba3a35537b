#pragma once

#include <string>

#include "workbook/CellConversions.h"
#include "workbook/Worksheet.h"

namespace quorvix {

// The cells of one data row, read by column number with the layout's conversions. A
// conversion that fails raises ConversionError naming the row, column, value and what
// was expected.
class CellReader {
public:
  CellReader(const Worksheet& sheet, int row) : sheet_(sheet), row_(row) {}

  // A cell counts as empty when its text form is empty.
  bool Empty(int column) const { return sheet_.Text(row_, column).empty(); }
  std::string Text(int column) const { return ToText(sheet_, row_, column); }
  int Integer(int column) const { return ToInteger(sheet_, row_, column); }
  double Real(int column) const { return ToReal(sheet_, row_, column); }
  double Date(int column) const { return ToDate(sheet_, row_, column); }
  // A text that came of this column's cell (a code value it resolved to) as an integer.
  int IntegerOf(int column, const std::string& text) const {
    return ToInteger(CellValue::FromText(text), sheet_.Forms(), row_, column);
  }

private:
  const Worksheet& sheet_;
  int row_;
};

}  // namespace quorvix

#pragma once

#include <string>

#include "workbook/CellConversions.h"
#include "workbook/ImportLayout.h"
#include "workbook/Worksheet.h"

namespace quorvix {

// The cells of one data row, read by the layout's positions, wherever the sheet has those
// columns (TColumnMap), with the layout's conversions; an additional field's cell by the
// sheet's own column. A conversion that fails raises ConversionError naming the row, the
// sheet's column, the value and what was expected.
class CellReader {
public:
  CellReader(const Worksheet& sheet, const TColumnMap& columns, int row)
      : sheet_(sheet), columns_(columns), row_(row) {}

  // A cell counts as empty when its text form is empty.
  bool Empty(int position) const { return sheet_.Text(row_, columns_.Column(position)).empty(); }
  std::string Text(int position) const { return ToText(sheet_, row_, columns_.Column(position)); }
  int Integer(int position) const { return ToInteger(sheet_, row_, columns_.Column(position)); }
  double Real(int position) const { return ToReal(sheet_, row_, columns_.Column(position)); }
  double Date(int position) const { return ToDate(sheet_, row_, columns_.Column(position)); }
  // A text that came of this column's cell (a code value it resolved to) as an integer.
  int IntegerOf(int position, const std::string& text) const {
    return ToInteger(CellValue::FromText(text), sheet_.Forms(), row_, columns_.Column(position));
  }
  // An additional field's cell, by the sheet's column.
  bool AdditionalEmpty(int column) const { return sheet_.Text(row_, column).empty(); }
  std::string AdditionalText(int column) const { return ToText(sheet_, row_, column); }

private:
  const Worksheet& sheet_;
  const TColumnMap& columns_;
  int row_;
};

}  // namespace quorvix

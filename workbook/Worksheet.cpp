#include "workbook/Worksheet.h"

namespace quorvix {

Worksheet::Worksheet(std::string name, SheetCells cells, TextForms forms, bool whole)
    : name_(std::move(name)), cells_(std::move(cells)), forms_(std::move(forms)), whole_(whole) {
  cells_.Finish();
  region_ = cells_.CurrentRegion();
}

CellValue Worksheet::Value(int row, int column) const {
  if (row < 1 || column < 1) return {};
  return cells_.Value(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
}

std::string Worksheet::Text(int row, int column) const { return forms_.Text(Value(row, column)); }

}  // namespace quorvix

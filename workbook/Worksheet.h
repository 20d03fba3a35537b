#pragma once

#include <cstddef>
#include <string>

#include "workbook/CellValue.h"
#include "workbook/SheetCells.h"
#include "workbook/TextForms.h"

namespace quorvix {

// One sheet of a workbook, read into memory: each cell's value and text form by row and
// column (both from 1, column 1 being A), and the current region around A1. Cells outside
// the region, or beyond the sheet's last cell, read as empty or as whatever they hold. A
// sheet read down to a row only (Workbook::OpenTop) is not whole: its region is that of
// the rows read.
class Worksheet {
public:
  Worksheet(std::string name, SheetCells cells, TextForms forms = TextForms(), bool whole = true);

  const std::string& Name() const noexcept { return name_; }
  // False when the read stopped at a row with more of the sheet below it.
  bool Whole() const noexcept { return whole_; }
  // Its row count is the extent's N, its column count the extent's C.
  Region CurrentRegion() const noexcept { return region_; }

  CellValue Value(int row, int column) const;
  // The value's text form in this sheet's notations (TextForms::Text).
  std::string Text(int row, int column) const;

  const TextForms& Forms() const noexcept { return forms_; }
  std::size_t CellCount() const noexcept { return cells_.CellCount(); }
  std::size_t MemoryBytes() const noexcept { return cells_.MemoryBytes(); }

private:
  std::string name_;
  SheetCells cells_;
  TextForms forms_;
  Region region_;
  bool whole_;
};

}  // namespace quorvix

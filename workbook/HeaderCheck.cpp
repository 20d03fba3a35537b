#include "workbook/HeaderCheck.h"

#include "workbook/ImportLayout.h"
#include "workbook/SheetSource.h"
#include "workbook/Workbook.h"

namespace quorvix {

namespace {

constexpr std::uint32_t HeaderRows = 2;

// Whether the whole sheet's region could take in header cells that the region of its
// first rows leaves out: that region reaches the last row read (rows below may widen it)
// and row 1 has a cell past its right side.
bool RegionMayWiden(const Worksheet& top) {
  if (top.Whole()) return false;
  const Region region = top.CurrentRegion();
  if (region.rows < static_cast<int>(HeaderRows)) return false;
  // The column just right of the region is empty in row 1, or the region would hold it.
  for (int column = region.columns + 2; column <= static_cast<int>(kXlsxMaxColumns); ++column) {
    if (!top.Value(1, column).IsEmpty()) return true;
  }
  return false;
}

}  // namespace

void CheckImportHeader(const std::filesystem::path& file, const TextForms& forms) {
  const Workbook top = Workbook::OpenTop(file, HeaderRows, forms);
  if (!RegionMayWiden(top.ActiveSheet())) {
    TColumnMap::Of(top.ActiveSheet(), file);
    return;
  }
  const Workbook whole = Workbook::Open(file, forms);
  TColumnMap::Of(whole.ActiveSheet(), file);
}

}  // namespace quorvix

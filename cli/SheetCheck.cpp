#include "cli/SheetCheck.h"

#include "workbook/CellConversions.h"
#include "workbook/ImportLayout.h"
#include "workbook/Workbook.h"

namespace quorvix::cli {

namespace {

// A cell of a fixed column whose conversion can fail, converted as the import converts it;
// every other one is taken as text.
void Convert(const Worksheet& sheet, int row, int column, TCellKind kind) {
  switch (kind) {
    case TCellKind::Number:
      ToReal(sheet, row, column);
      break;
    case TCellKind::Date:
      ToDate(sheet, row, column);
      break;
    case TCellKind::Whole:
    case TCellKind::Method:
      ToInteger(sheet, row, column);
      break;
    case TCellKind::Text:
    case TCellKind::Name:
    case TCellKind::Code:
      break;
  }
}

}  // namespace

SheetCheckResult CheckWorkbook(const std::filesystem::path& file, const TextForms& forms) {
  const Workbook book = Workbook::Open(file, forms);
  const Worksheet& sheet = book.ActiveSheet();
  // The columns are placed as the import places them, and refused as it refuses them.
  const TColumnMap columns = TColumnMap::Of(sheet, file);
  const int rowCount = sheet.CurrentRegion().rows;
  SheetCheckResult result;
  result.dataRows = std::max(rowCount - 2, 0);
  for (int row = 3; row <= rowCount; ++row) {
    for (const auto& layout : ImportLayout()) {
      const int column = columns.Column(layout.position);
      // The import skips an empty cell, so it cannot fail there.
      if (sheet.Text(row, column).empty()) continue;
      try {
        Convert(sheet, row, column, layout.kind);
      } catch (const ConversionError& error) {
        result.problems.push_back(error);
      }
    }
  }
  return result;
}

}  // namespace quorvix::cli

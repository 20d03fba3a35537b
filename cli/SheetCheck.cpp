#include "cli/SheetCheck.h"

#include "workbook/CellConversions.h"
#include "workbook/Workbook.h"

namespace quorvix::cli {

namespace {

enum class Conversion { Real, Date, Integer };

struct ConvertedColumn {
  int column;
  Conversion conversion;
};

// The fixed columns whose conversion can fail; every other one is taken as text.
constexpr ConvertedColumn ConvertedColumns[] = {
    {9, Conversion::Real},     {16, Conversion::Date},    {17, Conversion::Date},    {18, Conversion::Date},
    {20, Conversion::Integer}, {23, Conversion::Integer}, {34, Conversion::Integer}, {35, Conversion::Integer},
    {36, Conversion::Integer}, {37, Conversion::Real},    {38, Conversion::Integer},
};

void Convert(const Worksheet& sheet, int row, const ConvertedColumn& cell) {
  switch (cell.conversion) {
    case Conversion::Real: ToReal(sheet, row, cell.column); break;
    case Conversion::Date: ToDate(sheet, row, cell.column); break;
    case Conversion::Integer: ToInteger(sheet, row, cell.column); break;
  }
}

}  // namespace

SheetCheckResult CheckWorkbook(const std::filesystem::path& file, const TextForms& forms) {
  const Workbook book = Workbook::Open(file, forms);
  const Worksheet& sheet = book.ActiveSheet();
  const int rowCount = sheet.CurrentRegion().rows;
  SheetCheckResult result;
  result.dataRows = std::max(rowCount - 2, 0);
  for (int row = 3; row <= rowCount; ++row) {
    for (const auto& cell : ConvertedColumns) {
      // The import skips an empty cell, so it cannot fail there.
      if (sheet.Text(row, cell.column).empty()) continue;
      try {
        Convert(sheet, row, cell);
      } catch (const ConversionError& error) {
        result.problems.push_back(error);
      }
    }
  }
  return result;
}

}  // namespace quorvix::cli

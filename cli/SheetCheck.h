#pragma once

#include <filesystem>
#include <vector>

#include "workbook/TextForms.h"
#include "workbook/WorkbookErrors.h"

namespace quorvix::cli {

// What a look through the workbook found: its data rows, and every cell whose conversion
// would end an import, in sheet order (row by row, left to right).
struct SheetCheckResult {
  int dataRows = 0;
  std::vector<ConversionError> problems;
};

// Opens the workbook as the import does and applies to every non-empty cell of every data
// row the conversion its column of the fixed layout takes: real (I, AK), date (P to R) or
// integer (T, W, AH to AJ, AL), dates as the forms read them. Touches no database.
// Raises WorkbookError when the workbook cannot be read.
SheetCheckResult CheckWorkbook(const std::filesystem::path& file, const TextForms& forms);

}  // namespace quorvix::cli

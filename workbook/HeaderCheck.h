#pragma once

#include <filesystem>

#include "workbook/TextForms.h"

namespace quorvix {

// Whether the import could place a workbook's columns, found before its run: raises the
// WorkbookError the run's TColumnMap::Of would raise for the active sheet (a
// ColumnLayoutError when it could not), or the one opening the file raises. Only the
// sheet's two header rows are read, unless the rows below could bring more of row 1 into
// the sheet's region; then the whole sheet is.
void CheckImportHeader(const std::filesystem::path& file, const TextForms& forms);

}  // namespace quorvix

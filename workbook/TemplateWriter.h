#pragma once

#include <filesystem>

namespace quorvix {

// Writes a new .xlsx workbook laid out for the import: on the sheet "Dispositivos" the
// fixed columns' names in row 1 and, in row 2, which are required and what each takes;
// columns as wide as their headers, the two header rows frozen, date columns formatted
// as dates. The sheet "Ejemplo" holds the same header rows and one example row. An
// existing file is replaced. Raises std::runtime_error naming the file and the reason
// when it cannot be written.
void WriteTemplate(const std::filesystem::path& file);

}  // namespace quorvix

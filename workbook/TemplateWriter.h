#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quorvix {

// Writes a new .xlsx workbook laid out for the import: on the sheet "Dispositivos" the
// fixed columns' names in row 1 and, in row 2, which are required and what each takes;
// columns as wide as their headers, the two header rows frozen, date columns formatted
// as dates. The sheet "Ejemplo" holds the same header rows and one example row. An
// existing file is replaced. Raises std::runtime_error naming the file and the reason
// when it cannot be written.
//
// With values (the names a CMDB has for the columns that take a name, by the layout's
// position), a third sheet "Valores" lists them, a column a list, and each such column of
// "Dispositivos" offers its list in a drop-down; a name not in the list is still taken,
// with a note (the import adds it).
using TTemplateValues = std::map<int, std::vector<std::string>>;
void WriteTemplate(const std::filesystem::path& file, const TTemplateValues& values = {});

}  // namespace quorvix

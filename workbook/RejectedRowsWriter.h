#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "workbook/Worksheet.h"

namespace quorvix {

// A data row of a sheet that a run did not store for a reason the user can fix, and why.
struct TRejectedRow {
  int sheetRow = 0;
  std::string reason;
};

// The reason of a row as the workbook of rows to correct states it: its row in the sheet
// it came from named as such, since it lands on another row there ("Fila 5 de la hoja
// original, columna I: el valor ..."; "Fila 5 de la hoja original: ..." for a problem
// that names no cell of that row).
std::string RejectedReason(int sheetRow, const std::string& problem);

// Writes a new .xlsx workbook of the rows set aside, ready to be corrected and imported
// again: the sheet's rows 1 and 2 as they are, frozen, then each row's cells as the sheet
// has them (texts, numbers, dates as dates, with their time only when they have one, true
// and false), in the sheet's order, and in the column after the sheet's last one the
// reason, headed ReasonHeader and as wide as its longest reason, which the import reads as
// no field of its own (TColumnMap). An existing file is replaced. Raises
// std::runtime_error naming the file and the reason when it cannot be written.
inline constexpr const char* ReasonHeader = "Motivo (no se importa)";
void WriteRejectedRows(const std::filesystem::path& file, const Worksheet& sheet,
                       const std::vector<TRejectedRow>& rows);

}  // namespace quorvix

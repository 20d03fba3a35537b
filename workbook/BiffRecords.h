#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "workbook/CellValue.h"
#include "workbook/DateSerial.h"
#include "workbook/SheetCells.h"

namespace quorvix {

// A BIFF stream whose records do not hold together.
class BiffDamage : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The workbook globals of an .xls: which tab is active (WINDOW1), whether the stream is
// encrypted (FILEPASS), each sheet's kind and position, the date system, which cell
// formats (XF) show dates, the code page of BIFF5 texts and the shared strings (SST).
struct BiffGlobals {
  int version = 8;  // 5 (Excel 95) or 8 (Excel 97 to 2003)
  bool encrypted = false;
  DateSystem dates = DateSystem::Base1900;
  std::size_t activeTab = 0;
  struct Sheet {
    std::uint32_t offset;  // of the sheet's BOF record in the stream
    std::uint8_t kind;     // 0 worksheet, 1 macro sheet, 2 chart, 6 VB module
    std::string name;
  };
  std::vector<Sheet> sheets;
  std::vector<bool> dateFormats;  // by XF index
  int codePage = 1252;
  // The shared strings one after the other as UTF-8, each by its offset and length there.
  std::shared_ptr<const std::string> sharedText;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sharedStrings;
};

BiffGlobals ReadBiffGlobals(std::span<const unsigned char> stream);

// One sheet's cells as its records hold them (texts, numbers, dates by their cell
// format, truth and error values, formula results), and its extent as its DIMENSIONS
// record claims it. Memory follows the cells present, never the claim.
struct BiffSheet {
  std::uint32_t rows = 0;  // one past the last, as claimed
  std::uint32_t columns = 0;
  SheetCells cells;
  bool whole = true;  // false when the read stopped at lastRow with cells below it
};

// Reads the cells of rows 1 to lastRow, stopping at the first cell record below them (a
// sheet's cell records come row by row). Raises BiffDamage when a record does not hold
// together or a cell lies outside the format's 65,536 rows and 256 columns.
BiffSheet ReadBiffSheet(std::span<const unsigned char> stream, const BiffGlobals& globals, std::size_t sheetIndex,
                        std::uint32_t lastRow);

// The text a spreadsheet shows for a BIFF error code (0x07 is "#DIV/0!").
std::string BiffErrorText(std::uint8_t code);

}  // namespace quorvix

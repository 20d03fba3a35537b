#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "import/CellValue.h"
#include "import/DateSerial.h"

namespace quorvix {

// A BIFF stream whose records do not hold together.
class BiffDamage : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// What the workbook globals of an .xls say that FreeXL does not tell: which tab is
// active (the WINDOW1 record), whether the stream is encrypted (FILEPASS), each sheet's
// kind and position, the date system, and which cell formats (XF) show dates.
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
};

BiffGlobals ReadBiffGlobals(std::span<const unsigned char> stream);

// A cell value FreeXL does not deliver: truth values and error values (FreeXL turns both
// into the numbers 1 and 0), the cached results of formulas (FreeXL skips them), and
// numbers in a date format (FreeXL's date text loses the serial 0 and fractions).
struct BiffCell {
  std::uint32_t row;     // from 0
  std::uint32_t column;  // from 0
  CellValue value;
};

struct BiffSheetScan {
  std::uint32_t rows = 0;     // as the DIMENSIONS record states them (one past the last)
  std::uint32_t columns = 0;
  std::vector<BiffCell> cells;
};

BiffSheetScan ScanBiffSheet(std::span<const unsigned char> stream, const BiffGlobals& globals,
                            std::size_t sheetIndex);

// The text a spreadsheet shows for a BIFF error code (0x07 is "#DIV/0!").
std::string BiffErrorText(std::uint8_t code);

}  // namespace quorvix

// The BIFF record reading on small streams built here: what the fixtures (BIFF8, written
// by xlwt) do not show, an Excel 95 (BIFF5) workbook with texts in its code page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ExpectThrow.h"
#include "workbook/BiffRecords.h"
#include "workbook/SheetSource.h"

namespace quorvix {
namespace {

// Builds a record stream: each record is a 16-bit type, a 16-bit length and the data, both numbers
// low byte first. Record returns the stream so that calls can be chained; Record(0x000A, {}) adds
// the bytes 0A 00 00 00.
class Stream {
public:
  Stream& Record(std::uint16_t type, std::vector<unsigned char> data) {
    Put16(type);
    Put16(static_cast<std::uint16_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  std::size_t Size() const { return bytes.size(); }
  std::vector<unsigned char> bytes;

private:
  void Put16(std::uint16_t value) {
    bytes.push_back(static_cast<unsigned char>(value & 0xFF));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
  }
};

// The data common to cell records: row and column counted from 0, low byte first, then two zero
// bytes for the cell's format. What follows depends on the record type.
std::vector<unsigned char> Cell(std::uint16_t row, std::uint16_t column, std::vector<unsigned char> rest) {
  std::vector<unsigned char> data{static_cast<unsigned char>(row),
                                  static_cast<unsigned char>(row >> 8),
                                  static_cast<unsigned char>(column),
                                  static_cast<unsigned char>(column >> 8),
                                  0,
                                  0};
  data.insert(data.end(), rest.begin(), rest.end());
  return data;
}

std::vector<unsigned char> Biff5Workbook(std::uint16_t codePage, std::vector<unsigned char> label) {
  // The version is read low byte first: 00 05 is 0x0500, which marks the stream as BIFF5.
  const std::vector<unsigned char> bof{0x00, 0x05, 0x10, 0x00};
  Stream globals;
  globals.Record(0x0809, bof)
      .Record(0x0042, {static_cast<unsigned char>(codePage), static_cast<unsigned char>(codePage >> 8)});
  // BOUNDSHEET: the sheet's offset is set once the globals' length is known.
  const std::size_t boundAt = globals.Size() + 4;
  // The globals hold 14 bytes so far, so boundAt is 18, just past this record's type and length.
  // This record adds 15 bytes and the end record 4, which puts the sheet at 33.
  globals.Record(0x0085, {0, 0, 0, 0, 0, 0, 4, 'H', 'o', 'j', 'a'}).Record(0x000A, {});
  const std::uint32_t sheetAt = static_cast<std::uint32_t>(globals.Size());
  std::memcpy(&globals.bytes[boundAt], &sheetAt, 4);

  // The text's length takes two bytes with the high one fixed at 0, so a label may have at most
  // 255 bytes.
  std::vector<unsigned char> text{static_cast<unsigned char>(label.size()), 0};
  text.insert(text.end(), label.begin(), label.end());
  double number = 2.5;
  std::vector<unsigned char> numberBytes(8);
  std::memcpy(numberBytes.data(), &number, 8);
  Stream sheet;
  // The second record gives the sheet's extent, with ends one past the last: rows 0 to 2 and
  // columns 0 to 1, which is two rows of one cell.
  sheet.Record(0x0809, {0x00, 0x05, 0x10, 0x00})
      .Record(0x0200, {0, 0, 2, 0, 0, 0, 1, 0, 0, 0})
      .Record(0x0204, Cell(0, 0, text))
      .Record(0x0203, Cell(1, 0, numberBytes))
      .Record(0x000A, {});
  globals.bytes.insert(globals.bytes.end(), sheet.bytes.begin(), sheet.bytes.end());
  return globals.bytes;
}

TEST(BiffRecords, Biff5TextsComeFromTheirCodePage) {
  struct Case {
    std::uint16_t codePage;
    std::vector<unsigned char> bytes;
    const char* text;
  };
  // The same kind of bytes means different letters by code page: 0x80 is the euro sign in 1252,
  // and 0xC4 0xE0 spell a Russian word in 1251.
  const Case cases[] = {
      {1252, {'P', 'r', 'e', 'c', 'i', 'o', ' ', 0x80, ' ', 0xF1}, "Precio € ñ"},
      {1251, {0xC4, 0xE0}, "Да"},
  };
  for (const auto& c : cases) {
    const auto stream = Biff5Workbook(c.codePage, c.bytes);
    const BiffGlobals globals = ReadBiffGlobals(stream);
    ASSERT_EQ(globals.version, 5);
    ASSERT_EQ(globals.sheets.size(), 1u);
    EXPECT_EQ(globals.sheets[0].name, "Hoja");
    BiffSheet sheet = ReadBiffSheet(stream, globals, 0, kEveryRow);
    sheet.cells.Finish();
    // Row 0 and column 0 of the file are 1 and 1 here.
    EXPECT_EQ(sheet.cells.Value(1, 1).Text(), c.text) << c.codePage;
    EXPECT_EQ(sheet.cells.Value(2, 1).Number(), 2.5);
    EXPECT_EQ(sheet.rows, 2u);
  }
}

TEST(BiffRecords, ACellOutsideTheSheetIsDamage) {
  auto stream = Biff5Workbook(1252, {'x'});
  // The label's column becomes 300, past the format's 256 columns.
  for (std::size_t at = 0; at + 4 <= stream.size(); ++at) {
    // The label's type 0x0204 is stored as 04 02, and the first such pair in this stream is that
    // record. Its column follows four bytes of header and two of row, at offsets 6 and 7; 300
    // becomes 2C 01.
    if (stream[at] == 0x04 && stream[at + 1] == 0x02) {
      stream[at + 6] = 300 & 0xFF;
      stream[at + 7] = 300 >> 8;
      break;
    }
  }
  const BiffGlobals globals = ReadBiffGlobals(stream);
  // The message counts from 1, so column 300 is reported as 301.
  EXPECT_THROW_WITH_MESSAGE(ReadBiffSheet(stream, globals, 0, kEveryRow), BiffDamage,
                            "una celda está fuera de la hoja (fila 1, columna 301)");
}

}  // namespace
}  // namespace quorvix

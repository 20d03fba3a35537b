/*
 * Checks the cell store behind a sheet and the helpers that turn column numbers and cell
 * references into each other. Each store is filled through the Add calls, closed with Finish and
 * only then read, by address or as the region around A1. Rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Tools/CellAddress.h"
#include "workbook/SheetCells.h"

namespace quorvix {
namespace {

// The text must not be empty, since an empty one would leave no cell to grow the region.
SheetCells Filled(const std::vector<std::pair<int, int>>& addresses) {
  SheetCells cells;
  for (auto [row, column] : addresses)
    cells.AddText(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column), "x");
  cells.Finish();
  return cells;
}

// The region is a rectangle that starts at A1, even when A1 is empty, and takes in a neighbouring
// row or column that holds a cell next to it, corners included. In the last case A3 touches no
// filled cell, yet it joins because A1:C2 already borders row 3.
TEST(SheetCells, CurrentRegionGrowsThroughEdgesAndCorners) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> cells;
    Region region;
  } cases[] = {
      {"an empty sheet is A1 alone", {}, {1, 1}},
      {"A1 alone", {{1, 1}}, {1, 1}},
      {"a cell at B2 touches A1 at a corner", {{2, 2}}, {2, 2}},
      {"a cell at C3 does not touch A1", {{3, 3}}, {1, 1}},
      {"an empty row 2 ends it at row 1", {{1, 1}, {1, 2}, {3, 1}, {3, 2}}, {1, 2}},
      {"an empty column B ends it at column A", {{1, 1}, {2, 1}, {1, 3}, {2, 3}}, {2, 1}},
      {"a diagonal chain", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {4, 4}},
      {"a cell above the corner widens it", {{1, 1}, {2, 2}, {1, 3}}, {2, 3}},
      {"a column reaching one row further", {{1, 1}, {2, 1}, {3, 1}, {4, 2}}, {4, 2}},
      {"a block with data beyond an empty row and column",
       {{1, 1}, {1, 5}, {5, 1}, {5, 5}, {3, 3}, {2, 2}, {4, 4}, {2, 4}, {4, 2}, {7, 1}, {1, 7}, {9, 9}},
       {5, 5}},
      {"a gap inside the block does not cut it", {{1, 1}, {1, 2}, {3, 1}, {2, 3}}, {3, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(Filled(c.cells).CurrentRegion(), c.region) << c.what;
}

TEST(SheetCells, ReadsCellsAddedInAnyOrderAndKeepsTheLastOfTwo) {
  SheetCells cells;
  cells.AddNumber(3, 2, 1.5);
  cells.AddText(1, 1, "primero");
  cells.AddBoolean(3, 1, true);
  cells.AddText(3, 2, "reemplazo");
  cells.AddError(2, 7, "#N/A");
  cells.AddDate(2, 1, 45352.5);
  cells.AddText(4, 4, "");  // an empty text is an empty cell
  cells.Finish();

  // Seven adds leave five cells: the second at row 3, column 2 replaces the first, and the empty
  // text does not count.
  EXPECT_EQ(cells.CellCount(), 5u);
  EXPECT_EQ(cells.Value(1, 1), CellValue::FromText("primero"));
  EXPECT_EQ(cells.Value(3, 2), CellValue::FromText("reemplazo"));
  EXPECT_EQ(cells.Value(3, 1), CellValue::FromBoolean(true));
  EXPECT_EQ(cells.Value(2, 7), CellValue::FromError("#N/A"));
  EXPECT_EQ(cells.Value(2, 1), CellValue::FromDate(45352.5));
  EXPECT_TRUE(cells.Value(4, 4).IsEmpty());
  EXPECT_TRUE(cells.Value(2, 3).IsEmpty());
  EXPECT_TRUE(cells.Value(99, 1).IsEmpty());
  // Row 0 and column 0 lie outside the numbering and read as empty, as does a row past the last.
  EXPECT_TRUE(cells.Value(0, 1).IsEmpty());
  EXPECT_TRUE(cells.Value(1, 0).IsEmpty());
}

TEST(SheetCells, TextsMayLiveInASharedBuffer) {
  auto shared = std::make_shared<const std::string>("unodos");
  SheetCells cells(shared);
  // The last two arguments are the offset and length within the shared buffer: 0 and 3 cut out
  // "uno". A length of 0 gives an empty cell.
  cells.AddSharedText(1, 1, 0, 3);
  cells.AddSharedText(1, 3, 3, 3);
  cells.AddSharedText(1, 2, 3, 0);
  cells.Finish();
  EXPECT_EQ(cells.Value(1, 1).Text(), "uno");
  EXPECT_EQ(cells.Value(1, 3).Text(), "dos");
  EXPECT_TRUE(cells.Value(1, 2).IsEmpty());
}

// A sheet of a few cells holds a few hundred bytes; a large one grows block by block and
// reads back every cell, those moved while the first block grew among them.
TEST(SheetCells, MemoryFollowsTheCellsPresent) {
  const struct {
    std::uint32_t rows;
    std::size_t mostBytes;
  } cases[] = {
      {1, 4096},
      {3, 4096},
      {64, 8192},
      {65, 8192},
      // Two cells a row, a number and a text of 24 bytes: 3.2 MB of cells and 2.4 MB of
      // texts, and at most one block of each unused.
      {100000, 100000 * (2 * 16 + 24 + 4) + 2 * (std::size_t{1} << 20)},
  };
  for (const auto& c : cases) {
    SheetCells cells;
    // At least 25 characters before the cut, so each stored text is exactly 24 bytes, the size the
    // limit reckons with, and still holds its row number.
    const auto text = [](std::uint32_t row) { return "fila " + std::to_string(row) + std::string(19, '.'); };
    for (std::uint32_t row = 1; row <= c.rows; ++row) {
      cells.AddNumber(row, 1, row);
      cells.AddText(row, 2, text(row).substr(0, 24));
    }
    cells.Finish();
    EXPECT_LT(cells.MemoryBytes(), c.mostBytes) << c.rows;
    // The rows sit on both sides of likely block edges. At two cells a row and the 16 bytes a cell
    // of the limit above, row 32768 ends the first 65536 cells, which is 1 MiB.
    for (std::uint32_t row : {1u, 32u, 33u, 64u, 65u, 32768u, 32769u, 65536u, 99999u, 100000u}) {
      if (row > c.rows) continue;
      EXPECT_EQ(cells.Value(row, 1), CellValue::FromNumber(row)) << row;
      EXPECT_EQ(cells.Value(row, 2), CellValue::FromText(text(row).substr(0, 24))) << row;
    }
  }
}

TEST(CellAddress, NamesAndReadsColumns) {
  EXPECT_EQ(ColumnLetters(1), "A");
  EXPECT_EQ(ColumnLetters(26), "Z");
  EXPECT_EQ(ColumnLetters(27), "AA");
  EXPECT_EQ(ColumnLetters(38), "AL");
  // Letters are digits from 1 to 26: 24 * 676 + 6 * 26 + 4 = 16384.
  EXPECT_EQ(ColumnLetters(16384), "XFD");

  std::uint32_t row = 0, column = 0;
  ASSERT_TRUE(ParseCellReference("AL12", row, column));
  EXPECT_EQ(row, 12u);
  EXPECT_EQ(column, 38u);
  ASSERT_TRUE(ParseCellReference("xfd1048576", row, column));
  EXPECT_EQ(column, 16384u);
  // The whole text must be letters and then a row from 1 up, so dollar signs, blanks and trailing
  // letters are refused. Sixteen letters would overflow a 32-bit column and must not wrap round to
  // a valid one.
  for (const char* bad : {"", "A", "12", "A0", "A-1", "$A$1", "A1B", "A 1", "AAAAAAAAAAAAAAAA1"})
    EXPECT_FALSE(ParseCellReference(bad, row, column)) << bad;
}

}  // namespace
}  // namespace quorvix

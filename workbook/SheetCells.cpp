/*
 * Stores one sheet's cells compactly and answers reads of them by row and column. The Add methods
 * build a small record and hand it to Push, which notes whether addresses still come in ascending
 * order; texts go to TextBlocks or stay in the shared buffer, and the record holds only their
 * offset and length. Finish sorts when needed, keeps the last of several cells at one address and
 * builds the two indexes. Value and CurrentRegion work from those indexes and throw before Finish,
 * while Push throws after it.
 */
#include "workbook/SheetCells.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace quorvix {

namespace {

constexpr std::size_t kTextBlockBytes = std::size_t{1} << 20;

}  // namespace

// The offset returned is a position in all the texts laid end to end, whatever block they land in.
std::uint64_t TextBlocks::Append(std::string_view text) {
  // The first block grows with its texts up to a block's size; later ones are reserved
  // whole. No view into a block is held while texts are added.
  const bool full = !blocks_.empty() && blocks_.back().bytes.size() + text.size() >
                                            std::max(kTextBlockBytes, blocks_.back().bytes.capacity());
  if (blocks_.empty() || full) {
    // The block before keeps what it holds; its unused end is given back.
    if (!blocks_.empty()) blocks_.back().bytes.shrink_to_fit();
    Block block{size_, {}};
    if (!blocks_.empty()) block.bytes.reserve(std::max(kTextBlockBytes, text.size()));
    blocks_.push_back(std::move(block));
  }
  const std::uint64_t offset = size_;
  blocks_.back().bytes.append(text);
  size_ += text.size();
  return offset;
}

// upper_bound finds the first block that starts after the offset, so the one before it holds the
// text. With blocks starting at 0 and 1048570, offset 1048575 lies 5 bytes into the second. The
// offset must come from Append, which never splits a text between blocks, so one view covers it.
std::string_view TextBlocks::Text(std::uint64_t offset, std::uint32_t length) const {
  auto block = std::upper_bound(blocks_.begin(), blocks_.end(), offset,
                                [](std::uint64_t at, const Block& b) { return at < b.start; });
  --block;
  return std::string_view(block->bytes).substr(offset - block->start, length);
}

std::size_t TextBlocks::MemoryBytes() const noexcept {
  std::size_t bytes = blocks_.capacity() * sizeof(Block);
  for (const auto& block : blocks_) bytes += block.bytes.capacity();
  return bytes;
}

SheetCells::SheetCells(std::shared_ptr<const std::string> sharedText) : shared_(std::move(sharedText)) {}

void SheetCells::Push(Cell cell) {
  if (finished_) throw std::logic_error("SheetCells: cell added after Finish");
  if (cell.row == 0 || cell.column == 0) throw std::logic_error("SheetCells: rows and columns count from 1");
  // The comparison is strict, so a repeated address also clears ordered_ and sends Finish through
  // the pass that drops duplicates. Once cleared, it stays so.
  if (!cells_.empty() && ordered_) {
    const Cell& last = cells_.back();
    ordered_ = last.row < cell.row || (last.row == cell.row && last.column < cell.column);
  }
  cells_.push_back(cell);
}

void SheetCells::AddNumber(std::uint32_t row, std::uint32_t column, double number) {
  Cell cell{row, static_cast<std::uint16_t>(column), CellKind::Number, 0, {}};
  cell.number = number;
  Push(cell);
}

void SheetCells::AddDate(std::uint32_t row, std::uint32_t column, double dateTime) {
  Cell cell{row, static_cast<std::uint16_t>(column), CellKind::Date, 0, {}};
  cell.number = dateTime;
  Push(cell);
}

void SheetCells::AddBoolean(std::uint32_t row, std::uint32_t column, bool value) {
  Cell cell{row, static_cast<std::uint16_t>(column), CellKind::Boolean, 0, {}};
  cell.number = value ? 1 : 0;
  Push(cell);
}

SheetCells::TextSlice SheetCells::PushText(std::uint32_t row, std::uint32_t column, CellKind kind,
                                           std::string_view text) {
  // Checked before the text is appended, because cells and slices keep their offsets in 32 bits.
  if (own_.Size() + text.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("the sheet's texts exceed 4 GB");
  Cell cell{row, static_cast<std::uint16_t>(column), kind, 0, {}};
  cell.text.offset = static_cast<std::uint32_t>(own_.Append(text));
  cell.text.length = static_cast<std::uint32_t>(text.size());
  Push(cell);
  return {cell.text.offset, cell.text.length};
}

void SheetCells::AddError(std::uint32_t row, std::uint32_t column, std::string_view code) {
  PushText(row, column, CellKind::Error, code);
}

SheetCells::TextSlice SheetCells::AddText(std::uint32_t row, std::uint32_t column, std::string_view text) {
  if (text.empty()) return {};
  return PushText(row, column, CellKind::Text, text);
}

void SheetCells::AddRepeatedText(std::uint32_t row, std::uint32_t column, TextSlice text) {
  if (text.length == 0) return;
  // Added in 64 bits: an offset of 4294967290 and a length of 10 would wrap to 4 in 32 bits and
  // could pass the test.
  if (std::uint64_t{text.offset} + text.length > own_.Size())
    throw std::logic_error("SheetCells: text slice out of range");
  Cell cell{row, static_cast<std::uint16_t>(column), CellKind::Text, 0, {}};
  cell.text.offset = text.offset;
  cell.text.length = text.length;
  Push(cell);
}

void SheetCells::AddSharedText(std::uint32_t row, std::uint32_t column, std::uint32_t offset, std::uint32_t length) {
  if (length == 0) return;
  if (!shared_ || std::uint64_t{offset} + length > shared_->size())
    throw std::logic_error("SheetCells: shared text out of range");
  Cell cell{row, static_cast<std::uint16_t>(column), CellKind::Text, 1, {}};
  cell.text.offset = offset;
  cell.text.length = length;
  Push(cell);
}

// An Empty value adds nothing, so it does not clear a cell added earlier at the same address.
void SheetCells::Add(std::uint32_t row, std::uint32_t column, const CellValue& value) {
  switch (value.Kind()) {
    case CellKind::Empty:
      break;
    case CellKind::Text:
      AddText(row, column, value.Text());
      break;
    case CellKind::Number:
      AddNumber(row, column, value.Number());
      break;
    case CellKind::Date:
      AddDate(row, column, value.Number());
      break;
    case CellKind::Boolean:
      AddBoolean(row, column, value.Boolean());
      break;
    case CellKind::Error:
      AddError(row, column, value.Text());
      break;
  }
}

void SheetCells::Finish() {
  if (finished_) return;
  finished_ = true;
  if (!ordered_) {
    // Readers add cells in order but for a few; sorting goes through one plain copy.
    std::vector<Cell> sorted;
    sorted.reserve(cells_.size());
    for (std::size_t i = 0; i < cells_.size(); ++i) sorted.push_back(cells_[i]);
    auto before = [](const Cell& a, const Cell& b) { return a.row < b.row || (a.row == b.row && a.column < b.column); };
    // The sort must be stable: cells at one address stay in the order they were added, so the loop
    // below lets the later one overwrite the earlier. With 5 and then 7 added at A1, 7 remains.
    std::stable_sort(sorted.begin(), sorted.end(), before);
    // Of cells at one address keep the last one added.
    cells_.clear();
    for (const Cell& cell : sorted) {
      if (!cells_.empty() && cells_.back().row == cell.row && cells_.back().column == cell.column)
        cells_[cells_.size() - 1] = cell;
      else
        cells_.push_back(cell);
    }
  }

  std::uint32_t lastRow = cells_.empty() ? 0 : cells_.back().row;
  std::uint32_t lastColumn = 0;
  for (std::size_t i = 0; i < cells_.size(); ++i) lastColumn = std::max<std::uint32_t>(lastColumn, cells_[i].column);

  // Holds an unused entry 0, one entry for each row and an end mark after the last. Cells in rows
  // 1, 1 and 3 give 0, 0, 2, 2, 3, where row 2 has equal bounds and so is empty.
  rowStart_.assign(static_cast<std::size_t>(lastRow) + 2, 0);
  firstRowOfColumn_.assign(static_cast<std::size_t>(lastColumn) + 1, 0);
  std::uint32_t index = 0;
  for (std::uint32_t row = 1; row <= lastRow + 1; ++row) {
    while (index < cells_.size() && cells_[index].row < row) ++index;
    rowStart_[row] = index;
  }
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    // Cells are in row order by now, so the first one seen in a column is its topmost; 0 can mean
    // none because rows count from 1.
    std::uint32_t& first = firstRowOfColumn_[cells_[i].column];
    if (first == 0) first = cells_[i].row;
  }
}

std::string_view SheetCells::TextOf(const Cell& cell) const {
  if (cell.shared) return std::string_view(*shared_).substr(cell.text.offset, cell.text.length);
  return own_.Text(cell.text.offset, cell.text.length);
}

CellValue SheetCells::Value(std::uint32_t row, std::uint32_t column) const {
  if (!finished_) throw std::logic_error("SheetCells: read before Finish");
  if (row == 0 || row + 1 >= rowStart_.size() || column == 0) return {};
  std::uint32_t begin = rowStart_[row];
  std::uint32_t end = rowStart_[row + 1];
  if (begin == end) return {};
  // Rows are mostly dense: try the slot the column would have without gaps first.
  const Cell* found = nullptr;
  std::uint32_t first = cells_[begin].column;
  // In a row with cells in columns 2, 3 and 5, column 3 is found at once in slot 1, while column 5
  // would be slot 3, past the row's three cells, and goes to the binary search. Testing column >=
  // first beforehand keeps the unsigned subtraction from wrapping.
  if (column >= first && column - first < end - begin && cells_[begin + column - first].column == column) {
    found = &cells_[begin + column - first];
  } else {
    std::uint32_t low = begin;
    std::uint32_t high = end;
    while (low < high) {
      const std::uint32_t middle = low + (high - low) / 2;
      if (cells_[middle].column < column)
        low = middle + 1;
      else
        high = middle;
    }
    if (low < end && cells_[low].column == column) found = &cells_[low];
  }
  if (found == nullptr) return {};
  switch (found->kind) {
    case CellKind::Number:
      return CellValue::FromNumber(found->number);
    case CellKind::Date:
      return CellValue::FromDate(found->number);
    case CellKind::Boolean:
      return CellValue::FromBoolean(found->number != 0);
    case CellKind::Text:
      return CellValue::FromText(std::string(TextOf(*found)));
    case CellKind::Error:
      return CellValue::FromError(std::string(TextOf(*found)));
    case CellKind::Empty:
      break;
  }
  return {};
}

Region SheetCells::CurrentRegion() const {
  if (!finished_) throw std::logic_error("SheetCells: read before Finish");
  // Finish leaves at least two entries in the row index and one in the column index, so a sheet
  // without cells gives 0 for both and the region stays at A1 alone.
  const std::uint32_t lastRow = static_cast<std::uint32_t>(rowStart_.size()) - 2;
  const std::uint32_t lastColumn = static_cast<std::uint32_t>(firstRowOfColumn_.size()) - 1;
  // A row touches the rectangle when it holds a cell no further right than the column
  // just past it; the same for a column and the row just below. Top and left stay at
  // the sheet's edge, so only the bottom and the right side grow.
  auto rowTouches = [&](std::uint32_t row, std::uint32_t right) {
    if (row > lastRow || rowStart_[row] == rowStart_[row + 1]) return false;
    // The row's first cell is its leftmost, so one test is enough. The + 1 takes in the corner:
    // with cells only at A1 and B2, row 2 touches a region one column wide, and the result is 2 by
    // 2.
    return cells_[rowStart_[row]].column <= right + 1;
  };
  auto columnTouches = [&](std::uint32_t column, std::uint32_t bottom) {
    if (column > lastColumn || firstRowOfColumn_[column] == 0) return false;
    return firstRowOfColumn_[column] <= bottom + 1;
  };
  std::uint32_t bottom = 1;
  std::uint32_t right = 1;
  bool grown = true;
  // Growth one way can bring the other within reach, so passes repeat until one adds nothing. With
  // A1, B1 and C2, row 2 is too far right at first; the columns then widen to 3, and the second
  // pass takes in row 2.
  while (grown) {
    grown = false;
    while (rowTouches(bottom + 1, right)) {
      ++bottom;
      grown = true;
    }
    while (columnTouches(right + 1, bottom)) {
      ++right;
      grown = true;
    }
  }
  return {static_cast<int>(bottom), static_cast<int>(right)};
}

std::size_t SheetCells::MemoryBytes() const noexcept {
  return cells_.capacity() * sizeof(Cell) + own_.MemoryBytes() + rowStart_.capacity() * sizeof(std::uint32_t) +
         firstRowOfColumn_.capacity() * sizeof(std::uint32_t);
}

}  // namespace quorvix

#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/CellValue.h"

namespace quorvix {

// The extent of a sheet's data as rows and columns counted from A1.
struct Region {
  int rows = 1;
  int columns = 1;

  friend bool operator==(const Region&, const Region&) = default;
};

// Items kept in blocks of a fixed count, so that growing never moves more than the first
// block nor holds more than one block beyond what is there. The first block starts at a
// few items and doubles, moved as it grows, until it is a whole block: a sheet of a few
// cells takes a few hundred bytes, not a whole block. Blocks are not zero-filled; an
// item is read only once written.
template <class T, std::size_t BlockItems>
class BlockList {
public:
  void push_back(const T& item) {
    if (size_ == capacity_) Grow();
    (*this)[size_++] = item;
  }
  T& operator[](std::size_t index) { return blocks_[index / BlockItems][index % BlockItems]; }
  const T& operator[](std::size_t index) const { return blocks_[index / BlockItems][index % BlockItems]; }
  const T& back() const { return (*this)[size_ - 1]; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  void clear() {
    blocks_.clear();
    size_ = 0;
    capacity_ = 0;
  }
  std::size_t capacity() const noexcept { return capacity_; }

private:
  static constexpr std::size_t FirstItems = BlockItems < 64 ? BlockItems : 64;

  void Grow() {
    if (blocks_.size() == 1 && capacity_ < BlockItems) {
      const std::size_t items = std::min(capacity_ * 2, BlockItems);
      auto block = std::make_unique_for_overwrite<T[]>(items);
      std::copy_n(blocks_.front().get(), size_, block.get());
      blocks_.front() = std::move(block);
      capacity_ = items;
      return;
    }
    const std::size_t items = blocks_.empty() ? FirstItems : BlockItems;
    blocks_.push_back(std::make_unique_for_overwrite<T[]>(items));
    capacity_ += items;
  }

  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Texts appended to blocks of a fixed size (a longer text gets a block of its own) and
// found again by the offset Append gave them. The first block grows as texts come.
class TextBlocks {
public:
  std::uint64_t Append(std::string_view text);
  std::string_view Text(std::uint64_t offset, std::uint32_t length) const;
  std::uint64_t Size() const noexcept { return size_; }
  std::size_t MemoryBytes() const noexcept;

private:
  struct Block {
    std::uint64_t start;  // offset of the block's first byte
    std::string bytes;
  };
  std::vector<Block> blocks_;
  std::uint64_t size_ = 0;
};

// The non-empty cells of one sheet, filled by a reader in any order and read by row and
// column (both from 1) once finished. Each cell takes 16 bytes; texts live in blocks of
// the sheet's own or, for a workbook's shared strings, in a buffer shared with the reader.
// Memory follows the cells that come, in blocks: nothing is reserved ahead, and only the
// first block, while under its full size, is copied to grow.
class SheetCells {
public:
  SheetCells() = default;
  explicit SheetCells(std::shared_ptr<const std::string> sharedText);

  void AddNumber(std::uint32_t row, std::uint32_t column, double number);
  void AddDate(std::uint32_t row, std::uint32_t column, double dateTime);
  void AddBoolean(std::uint32_t row, std::uint32_t column, bool value);
  void AddError(std::uint32_t row, std::uint32_t column, std::string_view code);
  // Where a text of the sheet's own is kept, to be given to more cells without a copy.
  struct TextSlice {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  // An empty text adds nothing: that cell is empty.
  TextSlice AddText(std::uint32_t row, std::uint32_t column, std::string_view text);
  // The text an earlier AddText kept, for one more cell.
  void AddRepeatedText(std::uint32_t row, std::uint32_t column, TextSlice text);
  // A text held in the shared buffer, given by its offset and length there.
  void AddSharedText(std::uint32_t row, std::uint32_t column, std::uint32_t offset, std::uint32_t length);
  void Add(std::uint32_t row, std::uint32_t column, const CellValue& value);

  // Orders the cells (the last of two cells at one address wins) and builds the indexes;
  // called once after the last Add.
  void Finish();

  CellValue Value(std::uint32_t row, std::uint32_t column) const;
  // The current region around A1: the smallest rectangle holding A1 whose next row down
  // and next column right are empty along its whole side and both corners.
  Region CurrentRegion() const;

  std::size_t CellCount() const noexcept { return cells_.size(); }
  // Bytes held for the cells, the indexes and the sheet's own texts.
  std::size_t MemoryBytes() const noexcept;

private:
  struct TextSpan {
    std::uint32_t offset;
    std::uint32_t length;
  };
  struct Cell {
    std::uint32_t row;
    std::uint16_t column;
    CellKind kind;
    std::uint8_t shared;  // 1: text in the shared buffer
    union {
      double number;
      TextSpan text;
    };
  };
  static_assert(sizeof(Cell) == 16);

  void Push(Cell cell);
  TextSlice PushText(std::uint32_t row, std::uint32_t column, CellKind kind, std::string_view text);
  std::string_view TextOf(const Cell& cell) const;

  static constexpr std::size_t kBlockCells = 65536;

  std::shared_ptr<const std::string> shared_;
  TextBlocks own_;
  BlockList<Cell, kBlockCells> cells_;
  bool ordered_ = true;
  bool finished_ = false;
  // For each row r, cells of r are cells_[rowStart_[r] .. rowStart_[r + 1]).
  std::vector<std::uint32_t> rowStart_;
  // For each column c, the first row holding a cell in c (0 when none).
  std::vector<std::uint32_t> firstRowOfColumn_;
};

}  // namespace quorvix

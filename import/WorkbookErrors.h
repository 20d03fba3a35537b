#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvix {

// A workbook that cannot be read: missing, not a workbook, protected by a password,
// damaged, or holding a sheet larger than its format allows. The message names the file
// and what is wrong with it.
class WorkbookError : public std::runtime_error {
public:
  WorkbookError(std::filesystem::path file, std::string problem);

  const std::filesystem::path& File() const noexcept { return file_; }
  const std::string& Problem() const noexcept { return problem_; }

private:
  std::filesystem::path file_;
  std::string problem_;
};

// A cell whose value does not convert to what its column needs. The message names the
// sheet row, the column letter, the value and what was expected.
//
// It derives from std::runtime_error and from nothing the import's row guard catches:
// a failed conversion ends the whole run, it is not one of the row-level outcomes.
// The most characters a cell holds: a spreadsheet program writes no more, and a text
// beyond it in a file is no honest cell.
inline constexpr std::size_t kMaxCellTextChars = 32767;

// A text in the file longer than a cell holds; the message says which.
class CellTextTooLong : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The characters of a UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);

class ConversionError : public std::runtime_error {
public:
  ConversionError(int row, int column, std::string value, std::string expected);

  int Row() const noexcept { return row_; }
  int Column() const noexcept { return column_; }
  const std::string& Value() const noexcept { return value_; }
  const std::string& Expected() const noexcept { return expected_; }

private:
  int row_;
  int column_;
  std::string value_;
  std::string expected_;
};

}  // namespace quorvix

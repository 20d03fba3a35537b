#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace quorvix {

enum class CellKind : std::uint8_t { Empty, Text, Number, Date, Boolean, Error };

// One cell's value as both workbook readers deliver it. A date is held as the program's
// date-time: days counted from 30 December 1899, the fraction being the time of day
// (the spreadsheet's own serial number is converted on reading, see DateSerial.h).
// An error value keeps the code the sheet shows ("#N/A", "#DIV/0!").
class CellValue {
public:
  CellValue() = default;

  // An empty text makes an empty cell: a cell counts as empty when its text form is.
  static CellValue FromText(std::string text);
  static CellValue FromNumber(double number);
  static CellValue FromDate(double dateTime);
  static CellValue FromBoolean(bool value);
  static CellValue FromError(std::string code);

  CellKind Kind() const noexcept { return kind_; }
  bool IsEmpty() const noexcept { return kind_ == CellKind::Empty; }

  // The text of a text cell or the code of an error cell; empty for the other kinds.
  const std::string& Text() const noexcept { return text_; }
  // The number of a number cell or the date-time of a date cell; 0 for the other kinds.
  double Number() const noexcept { return number_; }
  // The truth value of a truth-value cell; false for the other kinds.
  bool Boolean() const noexcept { return kind_ == CellKind::Boolean && number_ != 0; }

  friend bool operator==(const CellValue&, const CellValue&) = default;

private:
  CellKind kind_ = CellKind::Empty;
  double number_ = 0;
  std::string text_;
};

const char* KindName(CellKind kind);
// For test failure output: the kind and the raw value.
std::ostream& operator<<(std::ostream& out, const CellValue& value);

}  // namespace quorvix

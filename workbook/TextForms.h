#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/CellValue.h"
#include "workbook/DateOrder.h"

namespace quorvix {

// The locale's notations that give a cell its text form, and read text back: the decimal
// separator of numbers and the short date and time formats.
//
// Patterns are strftime-like, as the C library states them (nl_langinfo's D_FMT and
// T_FMT): %d %e %m %Y %y %H %k %I %l %M %S %p and the shorthands %D %F %T %R %r. Years are
// always written with four digits, also where the locale's pattern says %y, so that a
// date read back from its text form keeps its century; two-digit years are still
// accepted on reading (00-29 are 2000-2029, 30-99 are 1930-1999). A pattern with any
// other field falls back to %Y-%m-%d and %H:%M:%S.
class TextForms {
public:
  // The C locale's forms: "1234.5", "12/31/2024 13:45:00".
  TextForms();
  TextForms(std::string decimalSeparator, std::string_view datePattern, std::string_view timePattern,
            std::string am = "AM", std::string pm = "PM");

  // The forms of the locale the environment names (LC_ALL, LC_NUMERIC, LC_TIME, LANG);
  // the C locale's when that locale is not installed.
  static TextForms FromEnvironment();

  // Empty for an empty cell, the text of a text cell, the number in the decimal notation,
  // the date in the short date format followed by the time when it is not midnight,
  // "True" or "False" for a truth value, and the code of an error value.
  std::string Text(const CellValue& value) const;

  // Up to 15 significant digits, no thousands separator, an exponent ("1,5E20", "1E-6")
  // only for numbers from 1E15 up or below 1E-5.
  std::string FormatNumber(double number) const;
  std::string FormatDateTime(double dateTime) const;

  // A number in the decimal notation (sign, digits, separator, exponent), blanks around it
  // allowed; none for anything else.
  std::optional<double> ParseNumber(std::string_view text) const;
  // A date in the short date format, optionally followed by a time in the time format;
  // none when the text is not such a date or names a day that does not exist.
  std::optional<double> ParseDateTime(std::string_view text) const;

  // The short date format as people read it in messages, for instance "dd/mm/aaaa".
  std::string DateShape() const;

  // The order of day, month and year in the short date format.
  DateOrder Order() const;
  // The same forms with dates in the order given: the short date format as it is when it
  // has that order already, else the order's own pattern.
  TextForms WithDateOrder(DateOrder order) const;

  const std::string& DecimalSeparator() const noexcept { return decimal_; }

  enum class Field : unsigned char { Literal, Day, Month, Year, Hour24, Hour12, Minute, Second, AmPm };
  struct Token {
    Field field = Field::Literal;
    std::string literal;
  };

private:
  void AppendTokens(std::string& out, const std::vector<Token>& tokens, int year, int month, int day, int hour,
                    int minute, int second) const;

  std::string decimal_;
  std::vector<Token> date_;
  std::vector<Token> time_;
  std::string am_;
  std::string pm_;
};

}  // namespace quorvix

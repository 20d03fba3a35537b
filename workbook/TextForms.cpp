/*
 * Turns cell values into text in a locale's notation and reads numbers and dates back from such
 * text. A strftime-like pattern is compiled once, at construction, into a list of tokens;
 * formatting and parsing both walk that same list, which keeps the two directions in step. Date
 * and time patterns are held apart, so a date can stand alone and the time is added or read after
 * a blank. A pattern that does not fit is replaced by an ISO-like one, so the token lists are
 * complete by the time any method uses them.
 */
#include "workbook/TextForms.h"

#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <cmath>

#include "Tools/DateTime.h"

namespace quorvix {
namespace {

using Field = TextForms::Field;
using Token = TextForms::Token;

// Appends the pattern's tokens to what is already there, which lets a shorthand expand in place
// through a recursive call. On false the list may hold the tokens compiled so far, so the caller
// has to clear it before using it again.
bool Compile(std::string_view pattern, std::vector<Token>& tokens, int depth = 0) {
  auto literal = [&tokens](char c) {
    // Neighbouring literal characters share one token: "%d de %m" gives Day, " de ", Month. The
    // pattern checks rely on this only through the count of literal tokens, not their length.
    if (tokens.empty() || tokens.back().field != Field::Literal) tokens.push_back({});
    tokens.back().literal.push_back(c);
  };
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      literal(pattern[i]);
      continue;
    }
    if (++i == pattern.size()) return false;
    char d = pattern[i];
    if (d == 'E' || d == 'O') {  // alternative digits or era: same fields here
      if (++i == pattern.size()) return false;
      d = pattern[i];
    }
    Field field = Field::Literal;
    switch (d) {
      case 'd':
      case 'e':
        field = Field::Day;
        break;
      case 'm':
        field = Field::Month;
        break;
      case 'Y':
      case 'y':
        field = Field::Year;
        break;
      case 'H':
      case 'k':
        field = Field::Hour24;
        break;
      case 'I':
      case 'l':
        field = Field::Hour12;
        break;
      case 'M':
        field = Field::Minute;
        break;
      case 'S':
        field = Field::Second;
        break;
      case 'p':
      case 'P':
        field = Field::AmPm;
        break;
      case '%':
        literal('%');
        continue;
      case 'n':
      case 't':
        literal(' ');
        continue;
      case 'D':
      case 'F':
      case 'T':
      case 'R':
      case 'r': {
        // Expansions contain plain fields alone, so one level of recursion is enough and a
        // shorthand within a shorthand is refused.
        if (depth > 0) return false;
        const char* expansion = d == 'D'   ? "%m/%d/%y"
                                : d == 'F' ? "%Y-%m-%d"
                                : d == 'T' ? "%H:%M:%S"
                                : d == 'R' ? "%H:%M"
                                           : "%I:%M:%S %p";
        if (!Compile(expansion, tokens, depth + 1)) return false;
        continue;
      }
      default:
        return false;
    }
    tokens.push_back({field, {}});
  }
  return true;
}

int Count(const std::vector<Token>& tokens, Field field) {
  int n = 0;
  for (const Token& t : tokens) n += t.field == field;
  return n;
}

// Accepts a pattern with day, month and year once each and no time field. The size test covers the
// last part: "%d/%m/%Y" has 5 tokens, 3 fields and 2 literals, while an added %H would make 6
// against the same 3 + 2.
std::vector<Token> DatePattern(std::string_view pattern) {
  std::vector<Token> tokens;
  bool ok = Compile(pattern, tokens) && Count(tokens, Field::Day) == 1 && Count(tokens, Field::Month) == 1 &&
            Count(tokens, Field::Year) == 1 &&
            tokens.size() == 3 + static_cast<std::size_t>(Count(tokens, Field::Literal));
  if (!ok) {
    tokens.clear();
    Compile("%Y-%m-%d", tokens);
  }
  return tokens;
}

// Needs one hour field and one minute field; seconds may be missing. A 12-hour field must come
// with an AM/PM mark and a 24-hour one without, or the hour would be ambiguous or stated twice. In
// a locale whose marks are empty, "%I:%M:%S %p" therefore becomes "%H:%M:%S".
std::vector<Token> TimePattern(std::string_view pattern, bool haveAmPm) {
  std::vector<Token> tokens;
  bool ok = Compile(pattern, tokens) && Count(tokens, Field::Day) == 0 && Count(tokens, Field::Month) == 0 &&
            Count(tokens, Field::Year) == 0 && Count(tokens, Field::Hour24) + Count(tokens, Field::Hour12) == 1 &&
            Count(tokens, Field::Minute) == 1 && Count(tokens, Field::Second) <= 1 &&
            Count(tokens, Field::AmPm) == Count(tokens, Field::Hour12) && (haveAmPm || Count(tokens, Field::AmPm) == 0);
  if (!ok) {
    tokens.clear();
    Compile("%H:%M:%S", tokens);
  }
  return tokens;
}

// Pads with zeros up to the width but never cuts: 7 in width 2 gives "07", 2024 in width 2 would
// still give "2024". Negative values are written as 0. The digits come out lowest first and are
// copied back in reverse.
void AppendDigits(std::string& out, int value, int width) {
  char digits[12];
  int count = 0;
  unsigned rest = static_cast<unsigned>(value < 0 ? 0 : value);
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0 && count < 12);
  for (int pad = count; pad < width; ++pad) out.push_back('0');
  while (count > 0) out.push_back(digits[--count]);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Bytes outside a-z are compared as they are, so accented letters in a UTF-8 mark must match
// exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Fields start at 0, so a text without a time reads as midnight. The AM/PM mark is kept apart from
// the hour because it may stand before the hour in the pattern; the two are joined once all tokens
// are read.
struct Parsed {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int amPm = -1;  // 0 am, 1 pm
};

// Reads the tokens from pos on and leaves pos after the last character taken, so the date and then
// the time can be read from one text. On false, pos and parsed may be partly changed and are of no
// use.
bool ParseTokens(std::string_view text, std::size_t& pos, const std::vector<Token>& tokens, const std::string& am,
                 const std::string& pm, Parsed& parsed) {
  for (const Token& token : tokens) {
    switch (token.field) {
      case Field::Literal:
        for (char c : token.literal) {
          // A blank in the pattern matches any run of blanks, also an empty one, so "1:30PM" fits
          // "%I:%M %p".
          if (IsBlank(c)) {
            while (pos < text.size() && IsBlank(text[pos])) ++pos;
          } else if (pos < text.size() && text[pos] == c) {
            ++pos;
          } else {
            return false;
          }
        }
        break;
      case Field::AmPm: {
        std::string_view rest = text.substr(pos);
        // The longer mark is tried first; otherwise a mark that begins with the other would be
        // taken for the shorter one and leave its tail unread.
        const std::string& longer = am.size() >= pm.size() ? am : pm;
        const std::string& shorter = am.size() >= pm.size() ? pm : am;
        if (EqualsIgnoringAsciiCase(rest.substr(0, longer.size()), longer)) {
          parsed.amPm = &longer == &pm;
          pos += longer.size();
        } else if (EqualsIgnoringAsciiCase(rest.substr(0, shorter.size()), shorter)) {
          parsed.amPm = &shorter == &pm;
          pos += shorter.size();
        } else {
          return false;
        }
        break;
      }
      default: {
        // The digit limit also separates fields that have no literal between them: with "%Y%m%d",
        // "20241231" reads as 2024, 12, 31. Fewer digits are accepted, so "1/2/2024" works as
        // well.
        std::size_t maxDigits = token.field == Field::Year ? 4 : 2;
        std::size_t start = pos;
        int value = 0;
        while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
          value = value * 10 + (text[pos++] - '0');
        if (pos == start) return false;
        switch (token.field) {
          case Field::Day:
            parsed.day = value;
            break;
          case Field::Month:
            parsed.month = value;
            break;
          case Field::Year:
            // The century is added by the number of digits typed, not by the value: "24" is 2024
            // and "85" is 1985, but "0024" stays the year 24.
            if (pos - start <= 2) value += value < 30 ? 2000 : 1900;
            parsed.year = value;
            break;
          case Field::Hour24:
            parsed.hour = value;
            break;
          case Field::Hour12:
            // The 12-hour range must be checked here, since the later reduction modulo 12 would
            // turn 13 into 1 unnoticed.
            if (value < 1 || value > 12) return false;
            parsed.hour = value;
            break;
          case Field::Minute:
            parsed.minute = value;
            break;
          case Field::Second:
            parsed.second = value;
            break;
          default:
            break;
        }
      }
    }
  }
  return true;
}

}  // namespace

TextForms::TextForms() : TextForms(".", "%m/%d/%y", "%H:%M:%S") {}

// Members are initialised in the order the class declares them, time_ before am_ and pm_, so the
// test for empty marks sees the arguments before they are moved away. Moving am_ or pm_ ahead of
// time_ in the class would break that. An empty separator becomes ".", which ParseNumber needs
// because an empty one would match anywhere.
TextForms::TextForms(std::string decimalSeparator, std::string_view datePattern, std::string_view timePattern,
                     std::string am, std::string pm)
    : decimal_(decimalSeparator.empty() ? "." : std::move(decimalSeparator)),
      date_(DatePattern(datePattern)),
      time_(TimePattern(timePattern, !am.empty() && !pm.empty())),
      am_(std::move(am)),
      pm_(std::move(pm)) {}

TextForms TextForms::FromEnvironment() {
  locale_t locale = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", locale_t{});
  if (locale == locale_t{}) return TextForms();
  // The strings belong to the locale object, so the forms must be built, with their own copies and
  // compiled tokens, before the locale is freed.
  TextForms forms(nl_langinfo_l(RADIXCHAR, locale), nl_langinfo_l(D_FMT, locale), nl_langinfo_l(T_FMT, locale),
                  nl_langinfo_l(AM_STR, locale), nl_langinfo_l(PM_STR, locale));
  freelocale(locale);
  return forms;
}

// Reads the order off the compiled tokens, so it also holds for a pattern that was replaced:
// "%Y-%m-%d" gives "YMD". Whatever is neither "MDY" nor "YMD" counts as day first.
DateOrder TextForms::Order() const {
  std::string fields;
  for (const Token& token : date_) {
    if (token.field == Field::Day) fields += 'D';
    if (token.field == Field::Month) fields += 'M';
    if (token.field == Field::Year) fields += 'Y';
  }
  if (fields == "MDY") return DateOrder::MonthDayYear;
  if (fields == "YMD") return DateOrder::YearMonthDay;
  return DateOrder::DayMonthYear;
}

// Works on a copy in which only the date tokens may change; the separator, time format and marks
// stay. The locale's own punctuation survives when the order already agrees.
TextForms TextForms::WithDateOrder(DateOrder order) const {
  TextForms forms = *this;
  if (Order() != order) forms.date_ = DatePattern(DateOrderPattern(order));
  return forms;
}

std::string TextForms::Text(const CellValue& value) const {
  switch (value.Kind()) {
    case CellKind::Empty:
      return {};
    case CellKind::Text:
    case CellKind::Error:
      return value.Text();
    case CellKind::Number:
      return FormatNumber(value.Number());
    case CellKind::Date:
      return FormatDateTime(value.Number());
    case CellKind::Boolean:
      return value.Boolean() ? "True" : "False";
  }
  return {};
}

// Rounds to 15 significant digits first and lays them out afterwards, so binary noise vanishes
// (0.1 + 0.2 gives "0.3") and the notation is chosen by the rounded exponent. Zero is handled
// first, which also drops the sign of -0.
std::string TextForms::FormatNumber(double number) const {
  if (number == 0) return "0";
  if (!std::isfinite(number)) return std::isnan(number) ? "NaN" : number > 0 ? "INF" : "-INF";
  // d.dddddddddddddde±x: the 15 significant digits, then split into digits and exponent.
  char buf[40];
  auto result = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::scientific, 14);
  std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
  bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::size_t e = text.find('e');
  int exponent = 0;
  // from_chars takes a minus sign but no plus, so a plus is stepped over.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  char digits[16];
  std::size_t count = 0;
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') digits[count++] = text[i];
  while (count > 1 && digits[count - 1] == '0') --count;

  std::string out;
  out.reserve(24);
  if (negative) out.push_back('-');
  // The exponent is that of the first digit: 1.5E20 has digits "15" and exponent 20 and becomes
  // "1.5E20", while 0.00001, with exponent -5, is still written out.
  if (exponent >= 15 || exponent < -5) {
    out.push_back(digits[0]);
    if (count > 1) {
      out += decimal_;
      out.append(digits + 1, count - 1);
    }
    out.push_back('E');
    char exp[8];
    auto r = std::to_chars(exp, exp + sizeof exp, exponent);
    out.append(exp, r.ptr);
    return out;
  }
  // For 0.00012 the digits are "12" and the exponent -4, so 3 zeros follow the separator.
  if (exponent < 0) {
    out.push_back('0');
    out += decimal_;
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits, count);
    return out;
  }
  // Digits before the separator: 1234.5 has exponent 3, so 4 of "12345" go in front. For 1200 the
  // trimmed digits are "12" and 2 zeros are put back.
  std::size_t whole = static_cast<std::size_t>(exponent) + 1;
  if (count <= whole) {
    out.append(digits, count);
    out.append(whole - count, '0');
  } else {
    out.append(digits, whole);
    out += decimal_;
    out.append(digits + whole, count - whole);
  }
  return out;
}

void TextForms::AppendTokens(std::string& out, const std::vector<Token>& tokens, int year, int month, int day, int hour,
                             int minute, int second) const {
  for (const Token& token : tokens) {
    switch (token.field) {
      case Field::Literal:
        out += token.literal;
        break;
      case Field::Day:
        AppendDigits(out, day, 2);
        break;
      case Field::Month:
        AppendDigits(out, month, 2);
        break;
      case Field::Year:
        AppendDigits(out, year, 4);
        break;
      case Field::Hour24:
        AppendDigits(out, hour, 2);
        break;
      case Field::Hour12:
        // Hours 0 and 12 are both written as 12, and 13 as 01; the mark tells them apart.
        AppendDigits(out, hour % 12 == 0 ? 12 : hour % 12, 2);
        break;
      case Field::Minute:
        AppendDigits(out, minute, 2);
        break;
      case Field::Second:
        AppendDigits(out, second, 2);
        break;
      case Field::AmPm:
        out += hour < 12 ? am_ : pm_;
        break;
    }
  }
}

// The time is left out at midnight, and ParseDateTime reads a missing time as midnight in turn.
// Each token list gets zeros for the other's fields, which its pattern cannot contain.
std::string TextForms::FormatDateTime(double dateTime) const {
  CivilDateTime c = ToCivil(dateTime);
  std::string out;
  out.reserve(24);
  AppendTokens(out, date_, c.year, c.month, c.day, 0, 0, 0);
  if (c.hour != 0 || c.minute != 0 || c.second != 0) {
    out.push_back(' ');
    AppendTokens(out, time_, 0, 0, 0, c.hour, c.minute, c.second);
  }
  return out;
}

// Copies the text into plain notation with "." as the separator, checking the grammar on the way,
// because from_chars knows no locale: with a "," separator, "+1,5E20" becomes "1.5e20". Thousands
// separators stop the scan and so give none.
std::optional<double> TextForms::ParseNumber(std::string_view text) const {
  text = Trim(text);
  std::string plain;
  plain.reserve(text.size());
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain.push_back('-');
    ++i;
  }
  auto digits = [&] {
    std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') plain.push_back(text[i++]);
    return i - start;
  };
  std::size_t mantissa = digits();
  if (text.substr(i).starts_with(decimal_)) {
    i += decimal_.size();
    plain.push_back('.');
    mantissa += digits();
  }
  // Digits on one side of the separator suffice, as in ".5" or "5."; a lone separator or sign is
  // no number.
  if (mantissa == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain.push_back(text[i++]);
    if (digits() == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  double value = 0;
  auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // A number beyond the range of a double, such as "1E999", ends here as none.
  if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) return std::nullopt;
  return value;
}

// Since the text is trimmed, a blank after the date means that a time must follow, and it has to
// fill the rest of the text. With "%H:%M:%S", "13:45" without seconds is refused.
std::optional<double> TextForms::ParseDateTime(std::string_view text) const {
  text = Trim(text);
  std::size_t pos = 0;
  Parsed parsed;
  if (!ParseTokens(text, pos, date_, am_, pm_, parsed)) return std::nullopt;
  if (pos < text.size()) {
    if (!IsBlank(text[pos])) return std::nullopt;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (!ParseTokens(text, pos, time_, am_, pm_, parsed) || pos != text.size()) return std::nullopt;
    // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. This waits until the time is read, when
    // both hour and mark are known.
    if (parsed.amPm >= 0) parsed.hour = parsed.hour % 12 + (parsed.amPm == 1 ? 12 : 0);
  }
  return FromCivil({parsed.year, parsed.month, parsed.day, parsed.hour, parsed.minute, parsed.second});
}

std::string TextForms::DateShape() const {
  std::string shape;
  for (const Token& token : date_) {
    switch (token.field) {
      case Field::Day:
        shape += "dd";
        break;
      case Field::Month:
        shape += "mm";
        break;
      case Field::Year:
        shape += "aaaa";
        break;
      default:
        shape += token.literal;
        break;
    }
  }
  return shape;
}

}  // namespace quorvix

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "workbook/DateSerial.h"
#include "workbook/TextForms.h"

namespace quorvix {
namespace {

using test::SpanishForms;

double Date(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return *FromCivil({y, m, d, h, mi, s}); }

TEST(TextForms, WritesNumbersWithFifteenSignificantDigits) {
  struct Case {
    double number;
    const char* comma;
    const char* point;
  } cases[] = {
      {0, "0", "0"},
      {-0.0, "0", "0"},
      {42, "42", "42"},
      {-3, "-3", "-3"},
      {1234.5, "1234,5", "1234.5"},
      {-0.25, "-0,25", "-0.25"},
      {0.1 + 0.2, "0,3", "0.3"},
      {1.0 / 3, "0,333333333333333", "0.333333333333333"},
      {2.0 / 3, "0,666666666666667", "0.666666666666667"},
      {123456789012.0, "123456789012", "123456789012"},
      {1e14, "100000000000000", "100000000000000"},
      {1e15, "1E15", "1E15"},
      {1.5e20, "1,5E20", "1.5E20"},
      {123456789012345678.0, "1,23456789012346E17", "1.23456789012346E17"},
      {0.00001, "0,00001", "0.00001"},
      {0.000001, "1E-6", "1E-6"},
      {-2.5e-7, "-2,5E-7", "-2.5E-7"},
      {99999999999999.9, "99999999999999,9", "99999999999999.9"},
      {999999999999999.9, "1E15", "1E15"},
  };
  TextForms comma = SpanishForms();
  TextForms point;
  for (const Case& c : cases) {
    EXPECT_EQ(comma.FormatNumber(c.number), c.comma) << c.number;
    EXPECT_EQ(point.FormatNumber(c.number), c.point) << c.number;
  }
}

TEST(TextForms, WritesDatesWithTheTimeOnlyWhenNotMidnight) {
  TextForms forms = SpanishForms();
  EXPECT_EQ(forms.FormatDateTime(Date(2024, 3, 1)), "01/03/2024");
  EXPECT_EQ(forms.FormatDateTime(Date(2024, 3, 1, 10, 30)), "01/03/2024 10:30:00");
  EXPECT_EQ(forms.FormatDateTime(0), "30/12/1899");
  EXPECT_EQ(forms.FormatDateTime(0.75), "30/12/1899 18:00:00");
  EXPECT_EQ(forms.FormatDateTime(Date(1999, 12, 31, 23, 59, 59) + 0.6 / 86400), "01/01/2000");
}

TEST(TextForms, GivesEachKindItsTextForm) {
  TextForms forms = SpanishForms();
  EXPECT_EQ(forms.Text(CellValue()), "");
  EXPECT_EQ(forms.Text(CellValue::FromText("  hola ")), "  hola ");
  EXPECT_EQ(forms.Text(CellValue::FromNumber(1.5)), "1,5");
  EXPECT_EQ(forms.Text(CellValue::FromDate(Date(2024, 2, 29))), "29/02/2024");
  EXPECT_EQ(forms.Text(CellValue::FromBoolean(true)), "True");
  EXPECT_EQ(forms.Text(CellValue::FromBoolean(false)), "False");
  EXPECT_EQ(forms.Text(CellValue::FromError("#N/A")), "#N/A");
}

TEST(TextForms, FollowsTheLocalePatterns) {
  double moment = Date(2024, 3, 1, 14, 5, 9);
  struct Case {
    const char* date;
    const char* time;
    const char* text;
    const char* shape;
  } cases[] = {
      {"%m/%d/%y", "%H:%M:%S", "03/01/2024 14:05:09", "mm/dd/aaaa"},  // C: the year keeps its century
      {"%d/%m/%y", "%T", "01/03/2024 14:05:09", "dd/mm/aaaa"},
      {"%d.%m.%Y", "%H:%M:%S", "01.03.2024 14:05:09", "dd.mm.aaaa"},
      {"%m/%d/%Y", "%r", "03/01/2024 02:05:09 PM", "mm/dd/aaaa"},
      {"%F", "%R", "2024-03-01 14:05", "aaaa-mm-dd"},
      {"%D", "%T", "03/01/2024 14:05:09", "mm/dd/aaaa"},
      {"%Y年%m月%d日", "%H時%M分%S秒", "2024年03月01日 14時05分09秒", "aaaa年mm月dd日"},
      {"%a %d %b %Y", "%H:%M:%S", "2024-03-01 14:05:09", "aaaa-mm-dd"},  // names of days: not supported
      {"%d/%m", "%H:%M:%S", "2024-03-01 14:05:09", "aaaa-mm-dd"},        // no year: not a date format
  };
  for (const Case& c : cases) {
    TextForms forms(".", c.date, c.time);
    EXPECT_EQ(forms.FormatDateTime(moment), c.text) << c.date << ' ' << c.time;
    EXPECT_EQ(forms.DateShape(), c.shape) << c.date;
    std::optional<double> back = forms.ParseDateTime(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(forms.FormatDateTime(*back), c.text);
  }
}

TEST(TextForms, ATwelveHourClockWithoutAmOrPmNamesFallsBackToTwentyFour) {
  TextForms forms(",", "%d/%m/%Y", "%I:%M:%S %p", "", "");
  EXPECT_EQ(forms.FormatDateTime(Date(2024, 3, 1, 14, 5, 9)), "01/03/2024 14:05:09");
}

TEST(TextForms, ReadsNumbersInTheDecimalNotation) {
  TextForms forms = SpanishForms();
  struct Case {
    const char* text;
    std::optional<double> number;
  } cases[] = {
      {"12", 12},
      {" -1,5 ", -1.5},
      {"+3", 3},
      {"1,5E3", 1500},
      {"1e-2", 0.01},
      {",5", 0.5},
      {"5,", 5},
      {"007", 7},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"1.5", std::nullopt},  // the other separator is no separator here
      {"1,2,3", std::nullopt},
      {"abc", std::nullopt},
      {"1e", std::nullopt},
      {"--1", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1 000", std::nullopt},
      {"1e999", std::nullopt},
      {",", std::nullopt},
      {"12abc", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(forms.ParseNumber(c.text), c.number) << '"' << c.text << '"';
  EXPECT_EQ(TextForms().ParseNumber("1.5"), 1.5);
}

TEST(TextForms, ReadsDatesInTheShortDateFormat) {
  TextForms forms = SpanishForms();
  struct Case {
    const char* text;
    std::optional<double> date;
  } cases[] = {
      {"25/12/2020", Date(2020, 12, 25)},
      {" 1/3/2024 ", Date(2024, 3, 1)},
      {"25/12/2020 10:30:00", Date(2020, 12, 25, 10, 30)},
      {"25/12/20", Date(2020, 12, 25)},  // two-digit years: 00-29 in this century
      {"25/12/45", Date(1945, 12, 25)},  // 30-99 in the last one
      {"30/12/1899", 0.0},
      {"29/02/2024", Date(2024, 2, 29)},
      {"29/02/2023", std::nullopt},
      {"31/04/2024", std::nullopt},
      {"25/13/2020", std::nullopt},
      {"25/12/2020 25:00:00", std::nullopt},
      {"25/12/2020 10:30", std::nullopt},
      {"25/12/2020x", std::nullopt},
      {"25-12-2020", std::nullopt},
      {"2020/12/25", std::nullopt},
      {"hoy", std::nullopt},
      {"", std::nullopt},
      {"45352", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(forms.ParseDateTime(c.text), c.date) << '"' << c.text << '"';
}

TEST(TextForms, ReadsAndWritesDatesInTheOrderGiven) {
  const struct {
    TextForms forms;
    DateOrder order;
    const char* text;  // how 5 March 2026 is written, and read back
  } cases[] = {
      {SpanishForms(), DateOrder::DayMonthYear, "05/03/2026"},
      {SpanishForms(), DateOrder::MonthDayYear, "03/05/2026"},
      {TextForms(), DateOrder::DayMonthYear, "05/03/2026"},
      {TextForms(), DateOrder::YearMonthDay, "2026-03-05"},
      // A locale's own pattern in the order asked for keeps its separators.
      {TextForms(",", "%d.%m.%Y", "%H:%M:%S"), DateOrder::DayMonthYear, "05.03.2026"},
  };
  for (const auto& c : cases) {
    const TextForms forms = c.forms.WithDateOrder(c.order);
    EXPECT_EQ(forms.Order(), c.order) << c.text;
    EXPECT_EQ(forms.FormatDateTime(Date(2026, 3, 5)), c.text);
    EXPECT_EQ(forms.ParseDateTime(c.text), Date(2026, 3, 5)) << c.text;
  }
  EXPECT_EQ(DateOrderFromCode("dma"), DateOrder::DayMonthYear);
  EXPECT_EQ(DateOrderFromCode("AMD"), DateOrder::YearMonthDay);
  for (const char* code : {"", "DM", "DMAA", "día"}) EXPECT_EQ(DateOrderFromCode(code), std::nullopt) << code;
}

TEST(TextForms, TakesTheEnvironmentsLocaleOrTheCLocale) {
  const char* saved = std::getenv("LC_ALL");
  std::string restore = saved ? saved : "";
  for (const char* name : {"C", "xx_NOWHERE.UTF-8"}) {
    setenv("LC_ALL", name, 1);
    TextForms forms = TextForms::FromEnvironment();
    EXPECT_EQ(forms.FormatNumber(1.5), "1.5") << name;
    EXPECT_EQ(forms.FormatDateTime(Date(2024, 3, 1, 10, 30)), "03/01/2024 10:30:00") << name;
  }
  if (saved)
    setenv("LC_ALL", restore.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

}  // namespace
}  // namespace quorvix

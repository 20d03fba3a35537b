/*
 * Checks the conversions between workbook serials, day counts and civil dates. A day count is a
 * double with day 0 at 30 December 1899 and the time of day as its fraction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "workbook/DateSerial.h"

namespace quorvix {
namespace {

// Dereferences the result unchecked, so pass only a date and time that exist.
double Date(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return *FromCivil({y, m, d, h, mi, s}); }

// Serials 1 to 59 lie one below the day count: 59 becomes day 60, 28 February 1900. From 61 on the
// two are equal.
TEST(DateSerial, ReadsThe1900SystemWithItsMissingLeapDay) {
  struct Case {
    double serial;
    double date;
  } cases[] = {
      {0.5, 0.5},  // a time of day alone stays on day zero
      {1, Date(1900, 1, 1)},
      {59, Date(1900, 2, 28)},
      {60, Date(1900, 3, 1)},  // the 29 February 1900 that never was
      {61, Date(1900, 3, 1)},
      {45352, Date(2024, 3, 1)},
      {45352.4375, Date(2024, 3, 1, 10, 30)},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(DateFromSerial(c.serial, DateSystem::Base1900), c.date) << c.serial;
}

TEST(DateSerial, ReadsThe1904System) {
  EXPECT_DOUBLE_EQ(DateFromSerial(0, DateSystem::Base1904), Date(1904, 1, 1));
  // 1 January 1904 is day 1462, and 43890 + 1462 = 45352.
  EXPECT_DOUBLE_EQ(DateFromSerial(43890, DateSystem::Base1904), Date(2024, 3, 1));
  EXPECT_DOUBLE_EQ(DateFromSerial(43890.5, DateSystem::Base1904), Date(2024, 3, 1, 12));
}

TEST(DateSerial, SerialFromDateUndoesDateFromSerial) {
  // 60 is left out: in the 1900 system it shares its date with 61, so it cannot come back.
  for (double serial : {0.25, 1.0, 59.0, 61.0, 100.5, 45352.0, 2958465.0}) {
    for (DateSystem system : {DateSystem::Base1900, DateSystem::Base1904})
      EXPECT_DOUBLE_EQ(SerialFromDate(DateFromSerial(serial, system), system), serial) << serial;
  }
}

// A date-formatted number beyond the calendar's years 1 to 9999 is no date (a fuzzed .xls
// held 1e20 in one; its text form overflowed the day count).
TEST(DateSerial, OnlyNumbersWithinTheCalendarAreDates) {
  const struct {
    double serial;
    bool date;
  } cases[] = {{0, true},         {45292.75, true}, {2958465, true}, {2958466.5, false}, {-2958465, true},
               {-2958467, false}, {1e20, false},    {-1e20, false},  {HUGE_VAL, false},  {std::nan(""), false}};
  for (const auto& c : cases) EXPECT_EQ(IsDateSerial(c.serial), c.date) << c.serial;
}

TEST(DateSerial, CivilDatesRoundToTheNearestSecond) {
  EXPECT_EQ(ToCivil(0), (CivilDateTime{1899, 12, 30, 0, 0, 0}));
  EXPECT_EQ(ToCivil(Date(2024, 2, 29, 23, 59, 59)), (CivilDateTime{2024, 2, 29, 23, 59, 59}));
  // This fraction is 86399.99 seconds, which rounds to 86400 and carries through day, month and
  // year.
  EXPECT_EQ(ToCivil(Date(1999, 12, 31) + 0.9999999), (CivilDateTime{2000, 1, 1, 0, 0, 0}));
  // The fraction counts forward even below zero: 06:00 on day -1, not 18:00 on day -2.
  EXPECT_EQ(ToCivil(-1.25), (CivilDateTime{1899, 12, 29, 6, 0, 0}));
  EXPECT_DOUBLE_EQ(Date(1899, 12, 29, 6), -1.25);
  EXPECT_DOUBLE_EQ(Date(9999, 12, 31), 2958465);
}

TEST(DateSerial, DaysAndTimesThatDoNotExistGiveNoDate) {
  // 1900 is no leap year here, whatever serial 60 says; 2000, divisible by 400, is.
  EXPECT_FALSE(FromCivil({1900, 2, 29, 0, 0, 0}));
  EXPECT_FALSE(FromCivil({2023, 2, 29, 0, 0, 0}));
  EXPECT_FALSE(FromCivil({2024, 4, 31, 0, 0, 0}));
  EXPECT_FALSE(FromCivil({2024, 13, 1, 0, 0, 0}));
  EXPECT_FALSE(FromCivil({2024, 1, 1, 24, 0, 0}));
  EXPECT_FALSE(FromCivil({2024, 1, 1, 10, 60, 0}));
  EXPECT_FALSE(FromCivil({0, 1, 1, 0, 0, 0}));
  EXPECT_TRUE(FromCivil({2000, 2, 29, 0, 0, 0}));
}

}  // namespace
}  // namespace quorvix

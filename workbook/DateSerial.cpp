#include "workbook/DateSerial.h"

#include <cmath>

namespace quorvix {
namespace {

constexpr double kDays1900To1904 = 1462;  // 1 January 1904 as a date-time

}  // namespace

double DateFromSerial(double serial, DateSystem system) {
  if (system == DateSystem::Base1904) return serial + kDays1900To1904;
  if (serial < 1 || serial >= 61) return serial;
  return serial + 1;
}

bool IsDateSerial(double serial) {
  // 31 December 9999 is serial 2958465; the same span is allowed before the epoch.
  constexpr double kLastDateSerial = 2958465;
  return std::isfinite(serial) && std::fabs(serial) <= kLastDateSerial + 1;
}

double SerialFromDate(double dateTime, DateSystem system) {
  if (system == DateSystem::Base1904) return dateTime - kDays1900To1904;
  if (dateTime < 1 || dateTime >= 61) return dateTime;
  return dateTime - 1;
}

}  // namespace quorvix

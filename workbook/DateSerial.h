#pragma once

#include "Tools/DateTime.h"

namespace quorvix {

// A spreadsheet stores dates as serial numbers in one of two systems, chosen per
// workbook; the program's date-time (Tools/DateTime.h) counts days from 30 December 1899.
enum class DateSystem {
  Base1900,  // serial 1 is 1 January 1900; serial 60 is the 29 February 1900 that never was
  Base1904,  // serial 0 is 1 January 1904
};

// Serial number of the given system to the program's date-time. In the 1900 system a
// serial below 1 is a time of day alone and stays as it is, serials from 1 to 60 are
// shifted by the calendar's missing leap day, and serial 60 falls on 1 March 1900.
double DateFromSerial(double serial, DateSystem system);
// The inverse of DateFromSerial (for serials other than the fictitious 60).
double SerialFromDate(double dateTime, DateSystem system);

// Whether a number in a date-formatted cell can be a date: finite and within the years
// 1 to 9999 either side of the epoch. Any other number stays a number, as a spreadsheet
// program shows no date for it either.
bool IsDateSerial(double serial);

}  // namespace quorvix

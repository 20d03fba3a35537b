#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvix {

// The separator spreadsheet programs expect in a CSV file for the user's forms (LC_ALL,
// LC_NUMERIC, LANG): ';' where decimals are written with a comma, ',' elsewhere.
char CsvSeparatorOfLocale();

// One CSV line, ended by CR LF: each field quoted when it holds the separator, a quote, a
// line break or a blank at either end, its quotes doubled.
std::string CsvLine(const std::vector<std::string>& fields, char separator);

}  // namespace quorvix

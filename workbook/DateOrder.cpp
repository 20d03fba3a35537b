/*
 * Translates a date order to and from its code, its wording and its date pattern. One table holds
 * all three texts for each order, and both directions search it, so a new order needs a new row
 * there.
 */
#include "workbook/DateOrder.h"

namespace quorvix {

namespace {

struct OrderNames {
  DateOrder order;
  const char* code;
  const char* words;
  const char* pattern;
};

constexpr OrderNames Orders[] = {
    {DateOrder::DayMonthYear, "DMA", "día/mes/año", "%d/%m/%Y"},
    {DateOrder::MonthDayYear, "MDA", "mes/día/año", "%m/%d/%Y"},
    {DateOrder::YearMonthDay, "AMD", "año-mes-día", "%Y-%m-%d"},
};

const OrderNames& NamesOf(DateOrder order) {
  for (const auto& names : Orders) {
    if (names.order == order) return names;
  }
  // A value outside the enumeration gets the day/month/year row, so callers never receive null.
  return Orders[0];
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::optional<DateOrder> DateOrderFromCode(std::string_view code) {
  for (const auto& names : Orders) {
    const std::string_view expected = names.code;
    bool same = code.size() == expected.size();
    // Only the input is raised to capitals, so the table's codes must be written in capitals.
    for (std::size_t i = 0; same && i < code.size(); ++i) same = Upper(code[i]) == expected[i];
    if (same) return names.order;
  }
  return std::nullopt;
}

const char* DateOrderCode(DateOrder order) { return NamesOf(order).code; }

const char* DateOrderWords(DateOrder order) { return NamesOf(order).words; }

const char* DateOrderPattern(DateOrder order) { return NamesOf(order).pattern; }

}  // namespace quorvix

#pragma once

#include <optional>
#include <string_view>

namespace quorvix {

// The order of day, month and year in a date written as text: how a text cell such as
// "05/03/2026" is read, and how a date cell is written where its text is stored.
enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// The settings' and the command line's names: "DMA", "MDA", "AMD" (any letter case).
std::optional<DateOrder> DateOrderFromCode(std::string_view code);
const char* DateOrderCode(DateOrder order);
// As people read it: "día/mes/año".
const char* DateOrderWords(DateOrder order);
// The short date pattern of the order where no locale gives one: "%d/%m/%Y", "%m/%d/%Y",
// "%Y-%m-%d".
const char* DateOrderPattern(DateOrder order);

}  // namespace quorvix

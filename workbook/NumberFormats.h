#pragma once

#include <string_view>

namespace quorvix {

// Whether a cell's number format shows a date or a time, which makes its number a date.
// Built-in formats are known by id: 14-22 and 45-47, and the East Asian date formats
// 27-36 and 50-58.
bool IsBuiltInDateFormat(int formatId);
// A format code shows a date or time when its first section has a day, month, year, hour
// or second part (d, m, y, h, s, or an elapsed-time [h], [m], [s]) outside quoted text,
// escaped characters and bracketed parts such as [Red] or [$-409].
bool IsDateFormatCode(std::string_view code);

}  // namespace quorvix

#pragma once

#include <string>
#include <string_view>

namespace quorvix {

// A driver's or a server's message on one line: every run of blanks, tabs and line
// breaks becomes one blank, and none is left at either end. Such messages run over
// several lines and indent them; a run-log entry or an error box wants one line.
std::string OneLine(std::string_view text);

}  // namespace quorvix

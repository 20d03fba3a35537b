#pragma once

#include <string>
#include <string_view>

namespace quorvix {

// The text without the blanks and control characters (codes 0 to 32) at either end.
std::string_view Trimmed(std::string_view text);

// The same, as a string of its own: for a text that does not outlive the call, such as
// an entry read from the view.
std::string TrimBlanksAndControls(std::string_view text);

}  // namespace quorvix

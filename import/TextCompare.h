#pragma once

#include <string>

namespace quorvix {

// Equal when they differ only in letter case, accented letters included ("Compañía" and
// "COMPAÑÍA"). Both texts are UTF-8.
bool SameTextIgnoringCase(const std::string& a, const std::string& b);

// The text in lower case, as a key under which texts that SameTextIgnoringCase holds
// equal meet.
std::u32string CaseKey(const std::string& text);

}  // namespace quorvix

#include "import/TextCompare.h"

#include <cwctype>
#include <locale>

#include "Tools/TextCodec.h"

namespace quorvix {

namespace {

const std::ctype<wchar_t>& Folding() {
  static const std::locale locale("C.UTF-8");
  return std::use_facet<std::ctype<wchar_t>>(locale);
}

}  // namespace

bool SameTextIgnoringCase(const std::string& a, const std::string& b) { return a == b || CaseKey(a) == CaseKey(b); }

std::u32string CaseKey(const std::string& text) {
  // A byte that is not UTF-8 stands for itself, so Latin-1 letters still compare.
  std::u32string key = DecodeUtf8(text, MalformedUtf8::KeepBytes);
  const auto& folding = Folding();
  for (char32_t& c : key) c = static_cast<char32_t>(folding.tolower(static_cast<wchar_t>(c)));
  return key;
}

}  // namespace quorvix

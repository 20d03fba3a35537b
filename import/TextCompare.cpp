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

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  if (a == b) return true;
  // A byte that is not UTF-8 stands for itself, so Latin-1 letters still compare.
  const auto left = DecodeUtf8(a, MalformedUtf8::KeepBytes);
  const auto right = DecodeUtf8(b, MalformedUtf8::KeepBytes);
  if (left.size() != right.size()) return false;
  const auto& folding = Folding();
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i] != right[i] &&
        folding.tolower(static_cast<wchar_t>(left[i])) != folding.tolower(static_cast<wchar_t>(right[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace quorvix

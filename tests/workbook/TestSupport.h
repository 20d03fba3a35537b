#pragma once

#include <string>

#include "workbook/TextForms.h"

namespace quorvix::test {

// The notations of a Spanish desktop: "1234,5", "01/03/2024 10:30:00".
inline TextForms SpanishForms() { return TextForms(",", "%d/%m/%Y", "%H:%M:%S"); }

// The message of the exception of type E that the call throws; "<no exception>" when it
// throws none. Any other exception type fails the test by escaping.
template <typename E, typename Call>
std::string MessageOf(Call&& call) {
  try {
    call();
  } catch (const E& error) {
    return error.what();
  }
  return "<no exception>";
}

}  // namespace quorvix::test

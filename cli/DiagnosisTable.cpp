/*
 * Measures every check name first and prints second, since the result column can only be placed
 * once the widest name is known.
 */
#include "cli/DiagnosisTable.h"

#include <algorithm>

#include "Tools/TextCodec.h"

namespace quorvix::cli {
namespace {

// Counts decoded characters rather than bytes, so that "ó", two bytes in UTF-8, pads as one.
std::size_t Characters(const std::string& text) { return DecodeUtf8(text, MalformedUtf8::ReplaceSequence).size(); }

}  // namespace

void PrintDiagnosis(std::ostream& out, const TDiagnosis& diagnosis) {
  std::size_t width = 0;
  for (const auto& line : diagnosis.lines) width = std::max(width, Characters(line.check));
  for (const auto& line : diagnosis.lines) {
    // With a widest name of 10 characters, a name of 4 gets 9 blanks and the widest itself gets 3.
    out << line.check << std::string(width + 3 - Characters(line.check), ' ') << line.result << '\n';
  }
  const int problems = diagnosis.Problems();
  if (problems == 0) {
    out << "La CMDB tiene todo lo que el programa necesita.\n";
  } else {
    out << "A la CMDB le falta algo que el programa necesita: " << problems
        << (problems == 1 ? " problema.\n" : " problemas.\n");
  }
}

}  // namespace quorvix::cli

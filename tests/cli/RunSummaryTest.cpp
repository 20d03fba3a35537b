// The closing summary in a terminal of 40 columns: no line wider, no figure broken.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/RunSummary.h"

namespace quorvix::cli {
namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Counts characters of UTF-8 text by leaving out continuation bytes, those of the form 10xxxxxx:
// "leídas" is 7 bytes and 6 columns. This holds for characters one column wide, as the Spanish
// labels are.
std::size_t Columns(const std::string& line) {
  std::size_t columns = 0;
  for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

// The figure printed for a label: at the end of the label's line, or alone on the next.
std::string FigureOf(const std::vector<std::string>& lines, const std::string& label) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto at = lines[i].find(label);
    // A label counts only as the first text of its line, so the same word inside a sentence is
    // passed over. The first such line wins.
    if (at == std::string::npos || lines[i].find_first_not_of(' ') != at) continue;
    std::string rest = lines[i].substr(at + label.size());
    // With nothing but blanks after the label, the figure is taken from the following line, where
    // the summary puts what does not fit beside it.
    if (rest.find_first_not_of(' ') == std::string::npos && i + 1 < lines.size()) rest = lines[i + 1];
    return rest.substr(rest.find_first_not_of(' '));
  }
  return "(no line " + label + ")";
}

struct SummaryCase {
  const char* what;
  bool preview;
  int figure;  // every count of the summary
};

// GoogleTest finds this by argument-dependent lookup and names the case in failure messages
// instead of dumping the bytes of the struct.
void PrintTo(const SummaryCase& param, std::ostream* os) { *os << param.what; }

class SummaryInFortyColumns : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryInFortyColumns, NoLineWiderAndNoFigureBroken) {
  const int n = GetParam().figure;
  // One number fills all the counts, so each label can be checked against the same text and a
  // digit lost or wrapped in any of them shows.
  TImportSummary summary{n, n, n, n, n,  n,  n, n, GetParam().preview, {{"Marcas", n}, {"Ciudades", n}},
                         n, n, n, n, {}, {}, {}};
  RunEnd end;
  end.status = ExitRowsNotStored;
  // 3600 + 120 + 5.4 seconds: expected below as 1:02:05, with the fraction kept only in the
  // seconds in brackets, after a decimal comma.
  end.seconds = 3725.4;
  // Both paths are longer than 40 columns by themselves, so they test that a path stays whole even
  // where it breaks the width.
  end.logFile = "/var/log/quorvix/una carpeta de registros bastante larga/Quorvix.log";
  end.rejectedFile = "/home/ana/una carpeta de libros bastante larga/por_corregir.xlsx";
  end.rejectedRows = static_cast<std::size_t>(n);
  std::ostringstream out;
  PrintSummary(out, summary, end);
  const auto lines = LinesOf(out.str());

  // A preview speaks of what would be stored and lists the new options by field, while an import
  // reports what was stored and rejected. Each label is looked up by itself, so their order is not
  // checked.
  const std::vector<std::string> labels =
      GetParam().preview ? std::vector<std::string>{"Filas leídas",
                                                    "CI que se guardarían",
                                                    "Centros de costos no encontrados",
                                                    "Opciones nuevas de campos de lista",
                                                    "Marcas",
                                                    "Ciudades"}
                         : std::vector<std::string>{"Filas leídas", "CI guardados", "Centros de costos no encontrados",
                                                    "Rechazados por la base de datos", "Filas con error"};
  for (const auto& label : labels) EXPECT_EQ(FigureOf(lines, label), std::to_string(n)) << label << "\n" << out.str();
  EXPECT_EQ(FigureOf(lines, "Tiempo"), "1:02:05 (3725,4 s)");
  EXPECT_EQ(FigureOf(lines, "Registro de la ejecución"), end.logFile.string());
  EXPECT_EQ(FigureOf(lines, "Filas por corregir"), std::to_string(n));
  // The path must be a whole line of its own, indented by four spaces, because the label "Filas
  // por corregir" already carries the number of rows.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "    " + end.rejectedFile->string()), lines.end()) << out.str();

  // The figures' block; the heading and the advice are sentences a terminal wraps, and a
  // path is not broken either.
  for (const auto& line : lines) {
    if (!line.starts_with("  ") || line.find(end.logFile.string()) != std::string::npos ||
        line.find(end.rejectedFile->string()) != std::string::npos) {
      continue;
    }
    EXPECT_LE(Columns(line), 40u) << line;
  }
}

// Asked for and not written, for want of rows to correct: said so, in the same columns.
TEST(RunSummary, NoRowsToCorrectWriteNoWorkbookAndSaySo) {
  RunEnd end;
  end.rejectedFile = "por_corregir.xlsx";
  std::ostringstream out;
  PrintSummary(out, TImportSummary{}, end);
  const auto lines = LinesOf(out.str());
  EXPECT_EQ(FigureOf(lines, "Filas por corregir"), "ninguna; no se escribió el libro");
  for (const auto& line : lines) EXPECT_LE(Columns(line), 40u) << line;
}

// 1048576 is the row limit of an xlsx sheet and, with seven digits, the widest figure tried. The
// last argument turns each case's text into part of the test name, so it may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Figures, SummaryInFortyColumns,
                         ::testing::Values(SummaryCase{"ImportOfTenRows", false, 10},
                                           SummaryCase{"ImportOfTenThousandRows", false, 10000},
                                           SummaryCase{"ImportOfAWholeSheet", false, 1048576},
                                           SummaryCase{"PreviewOfTenThousandRows", true, 10000},
                                           SummaryCase{"PreviewOfAWholeSheet", true, 1048576}),
                         [](const auto& test) { return std::string(test.param.what); });

}  // namespace
}  // namespace quorvix::cli

// The files the program writes, as other programs read them: the same whatever locale the
// process runs with, the rows to correct laid out to be corrected, and a report from which
// no spreadsheet program takes a formula.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/RowReport.h"
#include "app/RunLog.h"
#include "support/ScopedLocale.h"
#include "workbook/RejectedRowsWriter.h"
#include "workbook/TemplateWriter.h"
#include "workbook/Workbook.h"

namespace quorvix::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// 15 January 2026, and the same day at noon.
constexpr double Day = 46037;
constexpr double Noon = 46037.5;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What read_written.py prints, one line each; a failure of the script fails the test.
std::vector<std::string> ReadBack(const std::string& arguments) {
  const std::string command = std::string("/usr/bin/python3 ") + QUORVIX_READ_WRITTEN + " " + arguments;
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  char buffer[4096];
  for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
  EXPECT_EQ(pipe ? pclose(pipe.release()) : -1, 0) << command << "\n" << text;
  return LinesOf(text);
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WrittenFiles : public ::testing::Test {
protected:
  WrittenFiles()
      : root_(fs::temp_directory_path() / ("quorvix_written_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~WrittenFiles() override { fs::remove_all(root_); }

  // A sheet as the import reads one: two header rows, then rows of every kind of cell.
  static Worksheet Sheet() {
    SheetCells cells;
    const char* headers[] = {"Código de barras", "Nombre", "Precio", "Fecha de compra", "Recibido", "Activo"};
    for (std::uint32_t column = 1; column <= 6; ++column) {
      cells.AddText(1, column, headers[column - 1]);
      cells.AddText(2, column, "Nota");
    }
    cells.AddText(3, 1, "BC-1");
    cells.AddText(3, 2, "=HYPERLINK(\"http://x\",\"y\")");
    cells.AddNumber(3, 3, 155000.5);
    cells.AddDate(3, 4, Day);
    cells.AddDate(3, 5, Noon);
    cells.AddBoolean(3, 6, true);
    cells.AddText(4, 1, "BC-2");
    cells.AddText(4, 2, "PORTATIL-2");
    cells.AddText(4, 3, "mil pesos");
    return Worksheet("Hoja1", std::move(cells));
  }

  static std::vector<TRejectedRow> Rows() {
    return {{3, RejectedReason(3, "Error CI : BC-1 , la BD no lo guardó (value too long). Registro 1")},
            {4, RejectedReason(4, "Fila 4, columna C: el valor \"mil pesos\" no es un número")}};
  }

  // Every kind of file the program writes, into the folder given.
  static void WriteEach(const fs::path& folder) {
    fs::create_directories(folder);
    WriteTemplate(folder / "plantilla.xlsx", {{4, {"Activo", "En préstamo"}}});
    WriteRejectedRows(folder / "por_corregir.xlsx", Sheet(), Rows());
    TRowReport report(folder / "informe.csv", ';');
    report.BeginRow(3, 1, "Portátil 1,5");
    report.AddMessage("El CI : Portátil 1,5 fue guardado. Registro 1");
    report.EndRow(TRowOutcome::Stored, 155000);
    report.AddNotRead(4, 2, "PORTATIL-2");
    TRunLog log;
    log.SetUpIn(folder.string(), 0);
    log.SaveError("Proceso iniciado");
    log.SaveError("Fila 4, columna I: el valor \"1,5\" no es un número");
    log.Close();
  }

  // The run log's messages, without the time each was written.
  static std::vector<std::string> Messages(const fs::path& log) {
    std::vector<std::string> messages;
    for (const auto& line : LinesOf(Bytes(log))) messages.push_back(line.substr(line.find(']')));
    return messages;
  }

  fs::path root_;
};

// The window's toolkit sets the process's locale from the user's; in Colombia's, decimals
// are written with a comma. Each file is the same as under C (the workbooks' parts but the
// time they were made), and reads back as written, by this program and by openpyxl.
TEST_F(WrittenFiles, AreTheSameUnderACommaDecimalLocale) {
  {
    const ScopedLocale spanish("es_CO.UTF-8");
    WriteEach(root_ / "es_CO");
  }
  {
    const ScopedLocale plain("C");
    WriteEach(root_ / "C");
  }
  for (const char* book : {"plantilla.xlsx", "por_corregir.xlsx"}) {
    EXPECT_THAT(ReadBack("parts " + (root_ / "es_CO" / book).string() + " " + (root_ / "C" / book).string()), IsEmpty())
        << book;
  }
  EXPECT_EQ(Bytes(root_ / "es_CO" / "informe.csv"), Bytes(root_ / "C" / "informe.csv"));
  EXPECT_THAT(Messages(root_ / "es_CO" / TRunLog::FileName),
              ElementsAreArray(Messages(root_ / "C" / TRunLog::FileName)));

  const Workbook rejected = Workbook::Open(root_ / "es_CO" / "por_corregir.xlsx", TextForms());
  EXPECT_EQ(rejected.ActiveSheet().Value(3, 3), CellValue::FromNumber(155000.5));
  EXPECT_EQ(rejected.ActiveSheet().Value(3, 5), CellValue::FromDate(Noon));
  const Workbook blank = Workbook::Open(root_ / "es_CO" / "plantilla.xlsx", TextForms());
  EXPECT_EQ(blank.ReadSheet("Ejemplo").Value(3, 9), CellValue::FromNumber(2500.5));

  const auto rejectedCells = ReadBack("xlsx " + (root_ / "es_CO" / "por_corregir.xlsx").string());
  EXPECT_THAT(rejectedCells, Contains("Por corregir!C3 n 155000.5 General"));
  const auto templateCells = ReadBack("xlsx " + (root_ / "es_CO" / "plantilla.xlsx").string());
  EXPECT_THAT(templateCells, Contains("Ejemplo!I3 n 2500.5 General"));
  EXPECT_THAT(templateCells, Contains("Dispositivos frozen A3"));
  EXPECT_THAT(ReadBack("csv " + (root_ / "es_CO" / "informe.csv").string() + " ';'"),
              Contains("3 | 1 | Portátil 1,5 | guardado | 155000 | El CI : Portátil 1,5 fue guardado. Registro 1"));
}

// The workbook of rows to correct, as a spreadsheet program shows it: the header rows
// frozen, dates as the sheet had them (no time added to a date without one), a formula's
// text still text, and each reason whole in a column as wide as the longest, naming the row
// of the sheet it came from.
TEST_F(WrittenFiles, TheRowsToCorrectReadAsTheSheetHadThem) {
  const fs::path book = root_ / "por_corregir.xlsx";
  WriteRejectedRows(book, Sheet(), Rows());
  const auto cells = ReadBack("xlsx " + book.string());
  EXPECT_THAT(cells, Contains("Por corregir frozen A3"));
  EXPECT_THAT(cells, Contains("Por corregir!D3 d datetime.datetime(2026, 1, 15, 0, 0) dd/mm/yyyy"));
  EXPECT_THAT(cells, Contains("Por corregir!E3 d datetime.datetime(2026, 1, 15, 12, 0) dd/mm/yyyy hh:mm"));
  EXPECT_THAT(cells, Contains("Por corregir!B3 s '=HYPERLINK(\"http://x\",\"y\")' General"));
  EXPECT_THAT(cells, Contains("Por corregir!G1 s 'Motivo (no se importa)' General"));
  EXPECT_THAT(cells, Contains("Por corregir!G3 s 'Fila 3 de la hoja original: Error CI : BC-1 , la BD no lo guardó "
                              "(value too long). Registro 1' General"));
  EXPECT_THAT(cells, Contains("Por corregir!G4 s 'Fila 4 de la hoja original, columna C: el valor \"mil pesos\" no es "
                              "un número' General"));
  const std::string longest = Rows()[0].reason;
  double width = 0;
  for (const auto& line : cells) {
    if (line.starts_with("Por corregir width G ")) width = std::stod(line.substr(21));
  }
  EXPECT_GE(width, static_cast<double>(longest.size() - 2)) << ::testing::PrintToString(cells);
}

struct Guarded {
  const char* name;
  const char* written;
};

// A name a spreadsheet program would take for a formula (and run on opening the report)
// is written after an apostrophe, in any field; one that only holds such a character, or
// holds none, is written as it is.
TEST_F(WrittenFiles, TheReportCarriesNoFormula) {
  const Guarded cases[] = {
      {"=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"http://x\",\"y\")"},
      {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tSUM(A1)", "'\tSUM(A1)"},
      {"\rSUM(A1)", "'\rSUM(A1)"},
      {"PORTATIL-1 = A+B", "PORTATIL-1 = A+B"},
      {"Año 2026", "Año 2026"},
  };
  const fs::path file = root_ / "informe.csv";
  {
    TRowReport report(file, ',');
    int row = 3;
    for (const auto& guarded : cases) {
      report.BeginRow(row, row - 2, guarded.name);
      report.AddMessage(guarded.name);
      report.EndRow(TRowOutcome::Failed);
      ++row;
    }
  }
  const auto records = ReadBack("csv " + file.string() + " ,");
  ASSERT_EQ(records.size(), std::size(cases) + 1) << ::testing::PrintToString(records);
  EXPECT_EQ(records[0], "Fila | Registro | Nombre | Resultado | Id | Mensajes");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string written = cases[i].written;
    EXPECT_EQ(records[i + 1],
              std::to_string(i + 3) + " | " + std::to_string(i + 1) + " | " + written + " | con error |  | " + written)
        << cases[i].name;
  }
}

}  // namespace
}  // namespace quorvix::test

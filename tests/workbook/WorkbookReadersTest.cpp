// The two readers against the committed fixtures (make_fixtures.py). Most cases exist in
// both formats and run from one table for each; a few only one format can express.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "workbook/DateSerial.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookErrors.h"

namespace quorvix {
namespace {

namespace fs = std::filesystem;
using test::MessageOf;

const fs::path kFixtures = QUORVIX_WORKBOOK_FIXTURES;

enum Formats { kBoth, kXlsOnly, kXlsxOnly };

struct CellCase {
  int row;
  int column;
  CellKind kind;
  std::string text;
};

struct SheetCase {
  std::string name;   // names the test
  std::string book;   // the fixture without its extension
  std::string sheet;  // empty: the active sheet
  Formats formats;
  std::string expectedName;
  Region region;
  std::vector<CellCase> cells;
};

const std::vector<SheetCase> kSheetCases = {
    {"ActiveSheetExtentAndCellsAround",
     "cases",
     "",
     kBoth,
     "Extension",
     {5, 5},
     {
         {1, 1, CellKind::Text, "Código"},
         {2, 5, CellKind::Text, "c5"},
         {3, 4, CellKind::Number, "1500,5"},
         {3, 5, CellKind::Date, "01/03/2024"},
         {4, 3, CellKind::Empty, ""},
         {5, 3, CellKind::Text, "Baja"},
         {6, 1, CellKind::Empty, ""},
         {7, 1, CellKind::Text, "debajo"},      // below the empty row: outside, still readable
         {1, 7, CellKind::Text, "fuera"},       // past the empty column
         {3, 10, CellKind::Text, "columna J"},  // fixed columns are read beyond the region
         {4, 38, CellKind::Number, "7"},
         {4, 39, CellKind::Empty, ""},
     }},
    {"EmptyRowTwoEndsTheExtentAtRowOne",
     "cases",
     "Fila2Vacia",
     kBoth,
     "Fila2Vacia",
     {1, 3},
     {{1, 3, CellKind::Text, "Tercera"}, {3, 1, CellKind::Text, "dato"}}},
    {"DiagonalNeighboursBelongToTheRegion",
     "cases",
     "Diagonal",
     kBoth,
     "Diagonal",
     {3, 4},
     {{3, 3, CellKind::Text, "c"},
      {2, 4, CellKind::Text, "d"},
      {5, 1, CellKind::Text, "debajo"},
      {6, 5, CellKind::Text, "lejos"}}},
    {"EmptySheetIsACellAlone", "cases", "Vacia", kBoth, "Vacia", {1, 1}, {{1, 1, CellKind::Empty, ""}}},
    {"FirstSheetIsNotTheActiveOne",
     "cases",
     "Inicio",
     kBoth,
     "Inicio",
     {1, 1},
     {{1, 1, CellKind::Text, "no es la hoja activa"}}},
    {"ValuesAndTheirTextForms",
     "cases",
     "Valores",
     kBoth,
     "Valores",
     {4, 13},
     {
         {1, 1, CellKind::Text, "Hola"},
         {1, 2, CellKind::Number, "1234,5"},
         {1, 3, CellKind::Number, "42"},
         {1, 4, CellKind::Number, "-0,25"},
         {1, 5, CellKind::Number, "1E20"},
         {1, 6, CellKind::Number, "0,3"},
         {1, 7, CellKind::Number, "0,333333333333333"},
         {1, 8, CellKind::Number, "123456789012"},
         {1, 9, CellKind::Number, "1E-6"},
         {1, 10, CellKind::Number, "1E15"},
         {1, 11, CellKind::Number, "100000000000000"},
         {1, 12, CellKind::Number, "0"},
         {1, 13, CellKind::Number, "-3"},
         {2, 1, CellKind::Date, "29/02/2024"},
         {2, 2, CellKind::Date, "01/03/2024 10:30:00"},
         {2, 3, CellKind::Date, "30/12/1899 18:00:00"},  // a time of day alone
         {2, 4, CellKind::Date, "15/01/1900"},
         {2, 5, CellKind::Date, "01/03/1900"},
         {2, 6, CellKind::Date, "01/03/2024"},  // a date-time format at midnight
         {2, 7, CellKind::Date, "31/12/1999 23:59:59"},
         {3, 1, CellKind::Boolean, "True"},
         {3, 2, CellKind::Boolean, "False"},
         {3, 3, CellKind::Error, "#DIV/0!"},
         {3, 4, CellKind::Text, "   "},  // only spaces: not empty
         {3, 5, CellKind::Text, "12"},
         {3, 6, CellKind::Text, "1,5"},
         {3, 7, CellKind::Text, "Señal ñandú €"},
         {4, 1, CellKind::Date, "30/12/1899 12:00:00"},  // [h]:mm
         {4, 2, CellKind::Number, "3,14159"},            // 0.00 shows two decimals; the text form all
         {4, 3, CellKind::Number, "5"},                  // 0 "días": a quoted d is no day
         {4, 4, CellKind::Number, "7"},                  // [Red]0
         {4, 5, CellKind::Date, "01/03/2024"},
         {4, 6, CellKind::Date, "01/03/2024 06:00:00"},
         {4, 7, CellKind::Date, "30/12/1899"},  // a date cell holding 0: the day before day 1
     }},
    {"The1904DateSystem",
     "dates1904",
     "",
     kBoth,
     "Fechas",
     {1, 3},
     {{1, 1, CellKind::Date, "01/03/2024"},
      {1, 2, CellKind::Date, "15/06/1990 12:00:00"},
      {1, 3, CellKind::Text, "texto"}}},
    {"CachedFormulaResults",
     "formulas",
     "",
     kBoth,
     "Formulas",
     {1, 4},
     {
         {1, 1, CellKind::Number, "2"},
         {1, 2, CellKind::Boolean, "True"},
         {1, 3, CellKind::Error, "#DIV/0!"},
         {1, 4, CellKind::Text, "resulta"},
         {1, 5, CellKind::Empty, ""},
         {1, 6, CellKind::Date, "01/03/2024"},
         {1, 7, CellKind::Empty, ""},  // a formula without a result, or with an empty text
     }},
    {"SharedInlineAndRichStrings",
     "strings",
     "",
     kXlsxOnly,
     "Textos",
     {4, 6},
     {
         {1, 1, CellKind::Text, "compartido"},
         {1, 2, CellKind::Text, "rico en partes"},
         {1, 3, CellKind::Text, "漢字"},               // the phonetic reading is left out
         {1, 4, CellKind::Text, "Línea\ndos_x0041_"},  // _x000A_ is a line feed, _x005F_ an underscore
         {1, 5, CellKind::Empty, ""},                  // an empty shared string
         {1, 6, CellKind::Text, "  con blancos  "},
         {2, 1, CellKind::Text, "en línea"},
         {2, 2, CellKind::Text, "rico en línea"},
         {2, 3, CellKind::Text, "tab\taquí"},
         {3, 1, CellKind::Text, "sin"},  // cells and rows without references
         {3, 2, CellKind::Number, "5"},
         {3, 5, CellKind::Number, "6"},
         {3, 6, CellKind::Number, "7"},
         {4, 1, CellKind::Date, "01/03/2024 10:30:00"},  // an ISO 8601 date cell
         {4, 2, CellKind::Boolean, "True"},
         {4, 3, CellKind::Number, "2,5"},
         {4, 4, CellKind::Date, "30/12/1899 18:00:00"},
         {4, 5, CellKind::Date, "01/03/2024"},  // built-in format 14
     }},
    {"PrefixedNamesThe1904SystemAndTheSecondTab",
     "prefixed1904",
     "",
     kXlsxOnly,
     "Segunda",
     {1, 2},
     {{1, 1, CellKind::Date, "01/03/2024"}, {1, 2, CellKind::Text, "segunda"}}},
    {"WorkbookStreamInTheMiniStream",
     "ministream",
     "",
     kXlsOnly,
     "Pequeña",
     {2, 1},
     {{1, 1, CellKind::Text, "mini"}, {2, 1, CellKind::Number, "2,5"}}},
};

struct ReaderCase {
  SheetCase sheet;
  std::string extension;
};

std::vector<ReaderCase> ReaderCases() {
  std::vector<ReaderCase> cases;
  for (const SheetCase& sheet : kSheetCases) {
    if (sheet.formats != kXlsxOnly) cases.push_back({sheet, ".xls"});
    if (sheet.formats != kXlsOnly) cases.push_back({sheet, ".xlsx"});
  }
  return cases;
}

void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.sheet.book << c.extension << ' ' << c.sheet.name; }

class BothReaders : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(BothReaders, ReadTheSheet) {
  const ReaderCase& c = GetParam();
  fs::path file = kFixtures / (c.sheet.book + c.extension);
  Workbook book = Workbook::Open(file, test::SpanishForms());
  EXPECT_EQ(book.Format(), c.extension == ".xls" ? WorkbookFormat::Xls : WorkbookFormat::Xlsx);
  Worksheet other = c.sheet.sheet.empty() ? Worksheet("", SheetCells()) : book.ReadSheet(c.sheet.sheet);
  const Worksheet& sheet = c.sheet.sheet.empty() ? book.ActiveSheet() : other;

  EXPECT_EQ(sheet.Name(), c.sheet.expectedName);
  EXPECT_EQ(sheet.CurrentRegion(), c.sheet.region);
  for (const CellCase& cell : c.sheet.cells) {
    SCOPED_TRACE("cell " + std::to_string(cell.row) + "," + std::to_string(cell.column));
    EXPECT_EQ(sheet.Value(cell.row, cell.column).Kind(), cell.kind) << sheet.Value(cell.row, cell.column);
    EXPECT_EQ(sheet.Text(cell.row, cell.column), cell.text);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BothReaders, ::testing::ValuesIn(ReaderCases()),
                         [](const ::testing::TestParamInfo<ReaderCase>& test) {
                           return test.param.sheet.name + (test.param.extension == ".xls" ? "_xls" : "_xlsx");
                         });

class EachFormat : public ::testing::TestWithParam<std::string> {};

// Many texts: the .xls keeps them in a shared-strings table that runs on into CONTINUE
// records, some texts split there, narrow and wide ones mixed. Both formats read alike.
TEST(BothFormats, ManyTextsReadAlike) {
  Workbook xls = Workbook::Open(kFixtures / "texts.xls", test::SpanishForms());
  Workbook xlsx = Workbook::Open(kFixtures / "texts.xlsx", test::SpanishForms());
  const Worksheet& a = xls.ActiveSheet();
  const Worksheet& b = xlsx.ActiveSheet();
  ASSERT_EQ(a.CurrentRegion(), (Region{300, 5}));
  ASSERT_EQ(b.CurrentRegion(), (Region{300, 5}));
  for (int row = 1; row <= 300; ++row) {
    for (int column = 1; column <= 5; ++column) {
      ASSERT_EQ(a.Text(row, column), b.Text(row, column)) << row << "," << column;
    }
  }
  EXPECT_EQ(a.Text(300, 5), "impresora 1499 ΩmegaΩmegaΩmega");
  EXPECT_EQ(a.Text(1, 5), "日本語 4 日本語日本語");
}

TEST_P(EachFormat, KnowsTheSheetsAndWhichIsActive) {
  Workbook book = Workbook::Open(kFixtures / ("cases" + GetParam()), test::SpanishForms());
  EXPECT_EQ(book.SheetNames(),
            (std::vector<std::string>{"Inicio", "Extension", "Fila2Vacia", "Diagonal", "Vacia", "Valores"}));
  EXPECT_EQ(book.ActiveSheetIndex(), 1u);
  EXPECT_EQ(book.ActiveSheet().Name(), "Extension");
  EXPECT_EQ(MessageOf<WorkbookError>([&] { book.ReadSheet("Ninguna"); }),
            "No se puede leer el libro \"" + (kFixtures / ("cases" + GetParam())).string() +
                "\": no tiene ninguna hoja llamada \"Ninguna\"");
}

TEST_P(EachFormat, KeepsTheExactValues) {
  Workbook book = Workbook::Open(kFixtures / ("cases" + GetParam()), test::SpanishForms());
  Worksheet sheet = book.ReadSheet("Valores");
  EXPECT_EQ(sheet.Value(1, 2), CellValue::FromNumber(1234.5));
  EXPECT_EQ(sheet.Value(1, 7), CellValue::FromNumber(1.0 / 3));
  EXPECT_EQ(sheet.Value(2, 2), CellValue::FromDate(*FromCivil({2024, 3, 1, 10, 30, 0})));
  EXPECT_EQ(sheet.Value(2, 5), CellValue::FromDate(61));
  EXPECT_EQ(sheet.Value(3, 1), CellValue::FromBoolean(true));
}

// The file is only read: while the workbook is open another program can take an
// exclusive lock on it, and afterwards its bytes are what they were.
TEST_P(EachFormat, NeitherLocksNorChangesTheFile) {
  fs::path file = kFixtures / ("cases" + GetParam());
  auto bytes = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  std::vector<char> before = bytes();
  auto modified = fs::last_write_time(file);
  {
    Workbook book = Workbook::Open(file, test::SpanishForms());
    int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
    EXPECT_EQ(book.ReadSheet("Valores").Text(1, 1), "Hola");
  }
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(fs::last_write_time(file), modified);
}

// Damaged copies of a good workbook (cut short, or with bytes changed) are read or refused
// with a WorkbookError; nothing else may happen.
TEST_P(EachFormat, DamagedCopiesGiveAWorkbookErrorOrASheet) {
  fs::path source = kFixtures / ("cases" + GetParam());
  std::ifstream in(source, std::ios::binary);
  const std::vector<char> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::path folder = fs::temp_directory_path() / ("quorvix_damaged_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  fs::path copy = folder / ("copy" + GetParam());

  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
  int refused = 0;
  for (int round = 0; round < 120; ++round) {
    std::vector<char> bytes = good;
    if (round < 20) {
      bytes.resize(good.size() * static_cast<std::size_t>(round + 1) / 21);
    } else {
      int changes = 1 + static_cast<int>(next() % 8);
      for (int i = 0; i < changes; ++i) bytes[next() % bytes.size()] = static_cast<char>(next());
    }
    std::ofstream(copy, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    try {
      Workbook book = Workbook::Open(copy, test::SpanishForms());
      const Worksheet& sheet = book.ActiveSheet();
      for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 40; ++c) sheet.Text(r, c);
    } catch (const WorkbookError&) {
      ++refused;
    }
  }
  fs::remove_all(folder);
  EXPECT_GE(refused, 20);  // at least every cut-short copy
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EachFormat, ::testing::Values(".xls", ".xlsx"),
                         [](const ::testing::TestParamInfo<std::string>& test) { return test.param.substr(1); });

struct BadFile {
  std::string file;
  std::string problem;
  // Found by Workbook::Check too: the file or its container is no workbook. The rest is
  // found only by reading the workbook's parts and its sheet.
  bool foundByCheck = false;
};

void PrintTo(const BadFile& bad, std::ostream* out) { *out << (bad.file.empty() ? "(folder)" : bad.file); }

class BadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, AreRefusedWithAWorkbookErrorSayingWhy) {
  fs::path file = kFixtures / GetParam().file;
  try {
    Workbook::Open(file, test::SpanishForms());
    FAIL() << "opened " << file;
  } catch (const WorkbookError& error) {
    EXPECT_EQ(error.File(), file);
    EXPECT_EQ(error.Problem().substr(0, GetParam().problem.size()), GetParam().problem) << error.what();
    std::string start = "No se puede leer el libro \"" + file.string() + "\": ";
    EXPECT_EQ(std::string(error.what()).substr(0, start.size()), start);
  }
}

// Check refuses what Open would refuse before reading the workbook's parts, in the same
// words, and lets the rest pass: it reads no sheet.
TEST_P(BadFiles, AreFoundByCheckOnlyWhenNoWorkbookAtAll) {
  fs::path file = kFixtures / GetParam().file;
  if (!GetParam().foundByCheck) {
    EXPECT_NO_THROW(Workbook::Check(file));
    return;
  }
  try {
    Workbook::Check(file);
    FAIL() << "checked " << file;
  } catch (const WorkbookError& error) {
    EXPECT_EQ(error.File(), file);
    EXPECT_EQ(error.Problem().substr(0, GetParam().problem.size()), GetParam().problem) << error.what();
  }
}

TEST(Check, TellsTheFormatOfAWorkbook) {
  EXPECT_EQ(Workbook::Check(kFixtures / "cases.xlsx"), WorkbookFormat::Xlsx);
  EXPECT_EQ(Workbook::Check(kFixtures / "cases.xls"), WorkbookFormat::Xls);
}

// A pipe named like a workbook would block the reader for ever: it is refused at once.
TEST(BadFile, APipeIsNoWorkbook) {
  const fs::path pipe = fs::temp_directory_path() / ("quorvix_pipe_" + std::to_string(::getpid()) + ".xlsx");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  try {
    Workbook::Open(pipe, test::SpanishForms());
    ADD_FAILURE() << "opened a pipe";
  } catch (const WorkbookError& error) {
    EXPECT_EQ(error.Problem(), "no es un archivo normal");
  }
  fs::remove(pipe);
}

// Shared strings that inflate less than a hundredfold, so the zip lets them through, but
// would take far more memory than the file's size: refused before they do.
TEST(BadFile, TextsOutOfProportionToTheFileAreRefused) {
  const fs::path file = fs::temp_directory_path() / ("quorvix_texts_" + std::to_string(::getpid()) + ".xlsx");
  fs::copy_file(kFixtures / "strings.xlsx", file, fs::copy_options::overwrite_existing);
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/"
      "spreadsheetml/2006/main\">";
  for (int i = 0; i < 200000; ++i) xml += "<si><t>" + std::string(200, 'a') + std::to_string(i) + "</t></si>";
  xml += "</sst>";
  int zipError = 0;
  zip_t* archive = zip_open(file.c_str(), 0, &zipError);
  ASSERT_NE(archive, nullptr);
  zip_source_t* source = zip_source_buffer(archive, xml.data(), xml.size(), 0);
  ASSERT_GE(zip_file_add(archive, "xl/sharedStrings.xml", source, ZIP_FL_OVERWRITE), 0);
  ASSERT_EQ(zip_close(archive), 0);
  const auto size = fs::file_size(file);
  ASSERT_LT(xml.size(), 100 * size);
  ASSERT_GT(xml.size(), (16u << 20) + 10 * size);

  try {
    Workbook::Open(file, test::SpanishForms());
    ADD_FAILURE() << "opened " << xml.size() << " bytes of texts in " << size;
  } catch (const WorkbookError& error) {
    EXPECT_EQ(error.Problem(),
              "no se puede leer xl/sharedStrings.xml: sus datos ocuparían en memoria más de 10 "
              "veces lo que ocupa el archivo");
  }
  fs::remove(file);
}

const std::string kNotAWorkbook = "no es un libro de Excel (.xls o .xlsx)";
const std::string kProtected = "el libro está protegido con contraseña (cifrado)";
const std::string kNotAWorksheet = "la hoja \"Gráfico\" no es una hoja de cálculo";

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BadFiles,
    ::testing::Values(
        BadFile{"missing.xlsx", "el archivo no existe", true}, BadFile{"missing.xls", "el archivo no existe", true},
        BadFile{"", "es una carpeta, no un archivo", true}, BadFile{"not_a_workbook.xlsx", kNotAWorkbook, true},
        BadFile{"not_a_workbook.xls", kNotAWorkbook, true}, BadFile{"other.zip.xlsx", kNotAWorkbook, true},
        BadFile{"other_compound.xls", kNotAWorkbook, true}, BadFile{"encrypted.xlsx", kProtected, true},
        BadFile{"encrypted.xls", kProtected},
        BadFile{"truncated.xlsx", "el archivo .xlsx está dañado (no es un archivo zip completo)", true},
        BadFile{"truncated.xls", "el archivo .xls está dañado", true},
        BadFile{"bad_crc.xlsx",
                "el archivo .xlsx está dañado: no se puede leer xl/worksheets/sheet1.xml (los datos no superan la "
                "comprobación CRC)"},
        BadFile{"bad_xml.xlsx", "el archivo .xlsx está dañado: XML no válido en xl/worksheets/sheet1.xml"},
        BadFile{
            "doctype.xlsx",
            "el archivo .xlsx está dañado: XML no válido en xl/worksheets/sheet1.xml (declara un tipo de documento"},
        BadFile{"bad_shared_index.xlsx", "el archivo .xlsx está dañado: texto compartido 3 inexistente"},
        BadFile{"missing_sheet_part.xlsx", "el archivo .xlsx está dañado: falta la parte xl/worksheets/sheet1.xml"},
        BadFile{"fat_loop.xls", "el archivo .xls está dañado (una cadena de sectores vuelve sobre sí misma)"},
        BadFile{"not_biff.xls", "el archivo .xls está dañado (el flujo del libro no empieza por un registro BOF)"},
        BadFile{"too_many_columns.xlsx", "la hoja \"Ancha\" es más grande de lo que admite el formato (celda XFE1;"},
        BadFile{"too_many_rows.xlsx", "la hoja \"Larga\" es más grande de lo que admite el formato (fila 1048577;"},
        BadFile{"too_many_rows.xls", "la hoja \"Larga\" es más grande de lo que admite el formato (fila 70000;"},
        BadFile{"bomb.xlsx",
                "el archivo .xlsx está dañado: no se puede leer xl/sharedStrings.xml (se infla mucho "
                "más de lo que ocupa (más de 100 veces))"},
        BadFile{"long_inline.xlsx", "la celda C5 tiene un texto de más de 32767 caracteres"},
        BadFile{"long_shared.xlsx", "el texto compartido número 1 pasa de 32767 caracteres"},
        BadFile{"chart_active.xlsx", kNotAWorksheet}, BadFile{"chart_active.xls", kNotAWorksheet}),
    [](const ::testing::TestParamInfo<BadFile>& test) {
      std::string name = test.param.file.empty() ? "folder" : test.param.file;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
}  // namespace quorvix

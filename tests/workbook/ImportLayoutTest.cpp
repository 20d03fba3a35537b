// Where a sheet has the layout's fixed columns: by their headers in row 1 when it names
// every one, by position when it names none (or only some, in their places), refused
// when it names some out of place or one twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "workbook/ImportLayout.h"
#include "workbook/Workbook.h"

namespace quorvix::test {
namespace {

// A sheet whose row 1 holds the headers given, row 2 a type note and row 3 a value in
// each column.
Worksheet SheetWithHeaders(const std::vector<std::string>& headers) {
  SheetCells cells;
  std::uint32_t column = 1;
  for (const auto& header : headers) {
    if (!header.empty()) cells.Add(1, column, CellValue::FromText(header));
    cells.Add(2, column, CellValue::FromText("-"));
    cells.Add(3, column, CellValue::FromText("v" + std::to_string(column)));
    ++column;
  }
  return Worksheet("Datos", std::move(cells), SpanishForms());
}

// The template's 38 headers in order, then the additional fields given.
std::vector<std::string> TemplateHeaders(const std::vector<std::string>& additional = {}) {
  std::vector<std::string> headers;
  for (const auto& column : ImportLayout()) headers.push_back(column.header);
  headers.insert(headers.end(), additional.begin(), additional.end());
  return headers;
}

int Position(const std::string& header) {
  for (const auto& column : ImportLayout()) {
    if (header == column.header) return column.position;
  }
  ADD_FAILURE() << header;
  return 0;
}

std::string Refusal(const std::vector<std::string>& headers) {
  const Worksheet sheet = SheetWithHeaders(headers);
  return MessageOf<ColumnLayoutError>([&] { TColumnMap::Of(sheet, "equipos.xlsx"); });
}

TEST(ImportLayout, HeadersAreComparedWithoutCaseAccentsBlanksOrPunctuation) {
  const struct {
    const char* header;
    const char* key;
  } cases[] = {
      {"Número de serie", "numerodeserie"},
      {"  NUMERO_DE_SERIE ", "numerodeserie"},
      {"Tamaño", "tamano"},
      {"Compañía", "compania"},
      {"Vida útil (reemplaza la anterior)", "vidautilreemplazalaanterior"},
      {"Soporte contable (documento 2)", "soportecontabledocumento2"},
      {"ÁÉÍÓÚÜÑ", "aeiouun"},
      {"-", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HeaderKey(c.header), c.key) << c.header;
  // Every header the layout knows belongs to one column only.
  std::vector<std::string> keys;
  for (const auto& column : ImportLayout()) {
    keys.push_back(HeaderKey(column.header));
    for (const char* other : column.otherHeaders) keys.push_back(HeaderKey(other));
  }
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

TEST(ImportLayout, ASheetNamingEveryColumnIsReadByItsHeadersInAnyOrder) {
  // The sample's headers ("Serial", "Placa", no accents), two columns swapped, an
  // additional field in the middle.
  const std::vector<std::string> sample = {"Codigo de barras",
                                           "RFID",
                                           "Nombre",
                                           "Estado actual",
                                           "Estado programado",
                                           "Modelo",
                                           "Placa",
                                           "Serial",
                                           "Precio",
                                           "Descripcion",
                                           "Fabricante",
                                           "Distribuidor",
                                           "Unidad de medida",
                                           "Tamano",
                                           "Responsable",
                                           "Memoria RAM",
                                           "Fecha responsabilidad",
                                           "Fecha ingreso",
                                           "Fecha aceptacion",
                                           "Licencia",
                                           "Vida util",
                                           "Ciudad",
                                           "Centro de costos",
                                           "Agrupacion",
                                           "Departamento",
                                           "Numero departamento",
                                           "Pais",
                                           "Marca",
                                           "Sede",
                                           "Edificio",
                                           "Piso",
                                           "Empresa",
                                           "Direccion",
                                           "Perfil CI",
                                           "Soporte tipo 2",
                                           "Soporte tipo 1",
                                           "Depreciacion",
                                           "Valor residual",
                                           "Vida util 2",
                                           "Sistema operativo"};
  const TColumnMap map = TColumnMap::Of(SheetWithHeaders(sample), "equipos.xlsx");
  EXPECT_TRUE(map.ByHeaders());
  EXPECT_EQ(map.Column(Position("Número de serie")), 8);
  EXPECT_EQ(map.Column(Position("Placa de activo")), 7);
  EXPECT_EQ(map.Column(Position("Marca")), 28);
  EXPECT_EQ(map.Column(Position("Ciudad")), 22);
  EXPECT_EQ(map.Column(Position("Fecha de responsabilidad")), 17);
  EXPECT_EQ(map.Column(Position("Vida útil (reemplaza la anterior)")), 39);
  EXPECT_EQ(map.AdditionalColumns(), (std::vector<int>{16, 40}));
}

TEST(ImportLayout, ASheetNamingNoColumnOrOnlySomeInPlaceIsReadByPosition) {
  std::vector<std::string> unnamed(40, "-");
  std::vector<std::string> someInPlace(40, "");
  someInPlace[2] = "Nombre";
  someInPlace[20] = "marca";
  someInPlace[38] = "Color";
  for (const auto* headers : {&unnamed, &someInPlace}) {
    const TColumnMap map = TColumnMap::Of(SheetWithHeaders(*headers), "equipos.xlsx");
    EXPECT_FALSE(map.ByHeaders());
    for (int position = 1; position <= FixedColumnCount; ++position) EXPECT_EQ(map.Column(position), position);
    EXPECT_EQ(map.AdditionalColumns(), (std::vector<int>{39, 40}));
  }
  // The template's own headers are its places.
  const TColumnMap byTemplate = TColumnMap::Of(SheetWithHeaders(TemplateHeaders({"Color"})), "equipos.xlsx");
  EXPECT_TRUE(byTemplate.ByHeaders());
  for (int position = 1; position <= FixedColumnCount; ++position) EXPECT_EQ(byTemplate.Column(position), position);
  EXPECT_EQ(byTemplate.AdditionalColumns(), (std::vector<int>{39}));
}

// The template's headers changed by a few edits: a header deleted (the columns after it
// move left), one inserted before a place (those from there move right), one renamed to
// what the layout does not know, two swapped.
struct HeaderEdits {
  std::vector<std::string> deleted;
  std::vector<std::pair<int, std::string>> inserted;  // before the column at that place, from 1
  std::vector<std::string> renamed;
  std::vector<std::pair<std::string, std::string>> swapped;
};

std::vector<std::string> Edited(const HeaderEdits& edits) {
  auto headers = TemplateHeaders({"Color"});
  const auto at = [&headers](const std::string& header) { return std::find(headers.begin(), headers.end(), header); };
  for (const auto& [a, b] : edits.swapped) std::iter_swap(at(a), at(b));
  for (const auto& header : edits.renamed) *at(header) += " (antes)";
  for (const auto& header : edits.deleted) headers.erase(at(header));
  for (const auto& [place, header] : edits.inserted) headers.insert(headers.begin() + place - 1, header);
  return headers;
}

// What the user reads first is what is missing or repeated, with its place; the columns
// out of place because of it are summed up, so a message stays a few lines long however
// many moved.
TEST(ImportLayout, ARefusalLeadsWithWhatIsMissingOrRepeatedInAFewLines) {
  const std::string advice = ". Ponga en la fila 1 los encabezados de la plantilla o cada columna en su lugar";
  const struct {
    const char* what;
    HeaderEdits edits;
    std::string problem;
  } cases[] = {
      {"one deleted",
       {{"RFID"}, {}, {}, {}},
       "falta la columna RFID (se esperaba en B); las 36 siguientes están corridas una posición a la izquierda"},
      {"one deleted in the middle",
       {{"Modelo"}, {}, {}, {}},
       "falta la columna Modelo (se esperaba en F); las 32 siguientes están corridas una posición a la izquierda"},
      {"one inserted where one is not known",
       {{}, {{3, "Color"}}, {"Modelo"}, {}},
       "falta la columna Modelo (se esperaba en F); las 35 columnas de Nombre a Vida útil (reemplaza la anterior) "
       "están corridas una posición a la derecha"},
      {"two swapped where one is not known",
       {{}, {}, {"Modelo"}, {{"Número de serie", "Placa de activo"}}},
       "falta la columna Modelo (se esperaba en F); las columnas Número de serie y Placa de activo están "
       "intercambiadas"},
      {"one moved where one is not known",
       {{}, {}, {"RFID"}, {{"Precio", "Color"}}},
       "falta la columna RFID (se esperaba en B); la columna Precio está en AM (se esperaba en I)"},
      {"one repeated", {{}, {{39, "Marca"}}, {}, {}}, "la columna Marca está 2 veces (en U y en AM)"},
      {"one repeated and one deleted",
       {{"RFID"}, {{38, "marca"}}, {}, {}},
       "la columna Marca está 2 veces (en T y en AL); falta la columna RFID (se esperaba en B); las 35 siguientes "
       "están corridas una posición a la izquierda"},
      {"three deleted",
       {{"Modelo", "Marca", "Piso"}, {}, {}, {}},
       "faltan las columnas Modelo (F), Marca (U) y Piso (AD); las 14 que siguen a Modelo están corridas una "
       "posición a la izquierda; las 8 que siguen a Marca están corridas 2 posiciones a la izquierda; las 8 que "
       "siguen a Piso están corridas 3 posiciones a la izquierda"},
      {"six deleted",
       {{"RFID", "Modelo", "Precio", "Marca", "Sede", "Piso"}, {}, {}, {}},
       "faltan 6 columnas: RFID (B), Modelo (F), Precio (I), Marca (U) y otras 2; las 3 que siguen a RFID están "
       "corridas una posición a la izquierda; las 2 que siguen a Modelo están corridas 2 posiciones a la izquierda; "
       "las 11 que siguen a Precio están corridas 3 posiciones a la izquierda; otras 15 están fuera de su lugar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string refusal = Refusal(Edited(c.edits));
    EXPECT_EQ(refusal, "No se puede leer el libro \"equipos.xlsx\": " + c.problem + advice);
    // A few lines of a message box or a terminal.
    EXPECT_LE(refusal.size(), 480u);
  }
}

// The headers in any order, all of them reversed, with one missing: still a few lines.
TEST(ImportLayout, ARefusalOfAShuffledSheetStaysShort) {
  auto reversed = TemplateHeaders();
  std::reverse(reversed.begin(), reversed.end());
  reversed.erase(reversed.begin());
  const std::string refusal = Refusal(reversed);
  EXPECT_EQ(refusal.rfind("No se puede leer el libro \"equipos.xlsx\": falta la columna Vida útil (reemplaza la "
                          "anterior) (se esperaba en AL); ",
                          0),
            0u)
      << refusal;
  EXPECT_NE(refusal.find("están fuera de su lugar"), std::string::npos) << refusal;
  EXPECT_LE(refusal.size(), 480u);
}

// Inserted or swapped where every column is named, the columns are read by their headers.
TEST(ImportLayout, ColumnsInsertedOrSwappedAmongAllTheNamedAreReadByTheirHeaders) {
  const TColumnMap inserted = TColumnMap::Of(SheetWithHeaders(Edited({{}, {{3, "Garantía"}}, {}, {}})), "e.xlsx");
  EXPECT_TRUE(inserted.ByHeaders());
  EXPECT_EQ(inserted.Column(Position("RFID")), 2);
  EXPECT_EQ(inserted.Column(Position("Nombre")), 4);
  EXPECT_EQ(inserted.AdditionalColumns(), (std::vector<int>{3, 40}));
  const TColumnMap swapped =
      TColumnMap::Of(SheetWithHeaders(Edited({{}, {}, {}, {{"Número de serie", "Placa de activo"}}})), "e.xlsx");
  EXPECT_EQ(swapped.Column(Position("Número de serie")), 8);
  EXPECT_EQ(swapped.Column(Position("Placa de activo")), 7);
}

// The message names what writes the template where the user is.
TEST(ImportLayout, TheAdviceNamesHowTheTemplateIsWritten) {
  auto deleted = TemplateHeaders();
  deleted.erase(deleted.begin() + 1);
  const Worksheet sheet = SheetWithHeaders(deleted);
  try {
    TColumnMap::Of(sheet, "equipos.xlsx");
    ADD_FAILURE() << "accepted";
  } catch (const ColumnLayoutError& error) {
    EXPECT_EQ(error.Advised("quorvix-import --template"),
              "No se puede leer el libro \"equipos.xlsx\": falta la columna RFID (se esperaba en B); las 36 "
              "siguientes están corridas una posición a la izquierda. Ponga en la fila 1 los encabezados de la "
              "plantilla (quorvix-import --template) o cada columna en su lugar");
  }
}

// The workbooks the scripts write with the layout's names (the demo's sample, the wizard's
// test sheets) name every column in its place: the scripts' headers and this table stay
// one layout.
TEST(ImportLayout, TheScriptsWorkbooksNameEveryColumnInItsPlace) {
  std::string list = QUORVIX_LAYOUT_WORKBOOKS;
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find('|', start), list.size());
    const std::string file = list.substr(start, end - start);
    start = end + 1;
    SCOPED_TRACE(file);
    const Workbook book = Workbook::Open(file, SpanishForms());
    const TColumnMap map = TColumnMap::Of(book.ActiveSheet(), file);
    EXPECT_TRUE(map.ByHeaders());
    for (int position = 1; position <= FixedColumnCount; ++position) EXPECT_EQ(map.Column(position), position);
  }
}

}  // namespace
}  // namespace quorvix::test

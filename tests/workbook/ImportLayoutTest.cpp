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

TEST(ImportLayout, ASheetWithAColumnDeletedOrDoubledIsRefusedNamingEach) {
  // "Modelo" deleted: every column after it one place to the left.
  auto deleted = TemplateHeaders({"Color"});
  deleted.erase(deleted.begin() + 5);
  const std::string refusal = Refusal(deleted);
  EXPECT_EQ(refusal.rfind("No se puede leer el libro \"equipos.xlsx\": sus columnas no están donde las espera la "
                          "importación: la columna Número de serie está en F; se esperaba en G; ",
                          0),
            0u)
      << refusal;
  EXPECT_NE(refusal.find("; falta la columna Modelo. Ponga en la fila 1 los encabezados de la plantilla"),
            std::string::npos)
      << refusal;

  auto doubled = TemplateHeaders({"Marca"});
  EXPECT_NE(Refusal(doubled).find("la columna Marca está 2 veces, en U y en AM"), std::string::npos)
      << Refusal(doubled);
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

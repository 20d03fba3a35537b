/*
 * Holds the fixed columns of the import and works out where each one is in a given sheet. Header
 * texts are reduced to plain keys, looked up among the known headers, and the places found go to
 * LayoutRefusal, which decides whether the sheet can be read at all. If it can, the map is built
 * either from the headers or from the fixed positions, and the leftover columns become additional
 * fields.
 */
#include "workbook/ImportLayout.h"

#include <cctype>
#include <map>
#include <string_view>

#include "workbook/RejectedRowsWriter.h"

namespace quorvix {

// Row n must have position n: the rest of the code finds a column at index position - 1, without
// searching.
const std::array<TLayoutColumn, FixedColumnCount>& ImportLayout() {
  static const std::array<TLayoutColumn, FixedColumnCount> layout{{
      {1, "Código de barras", {}, TCellKind::Text},
      {2, "RFID", {}, TCellKind::Text},
      {3, "Nombre", {}, TCellKind::Name},
      {4, "Estado actual", {}, TCellKind::Code},
      {5, "Estado programado", {}, TCellKind::Code},
      {6, "Modelo", {}, TCellKind::Code},
      {7, "Número de serie", {"Serial", "Serie"}, TCellKind::Text},
      {8, "Placa de activo", {"Placa"}, TCellKind::Text},
      {9, "Precio", {}, TCellKind::Number},
      {10, "Descripción", {}, TCellKind::Text},
      {11, "Fabricante", {}, TCellKind::Text},
      {12, "Distribuidor", {}, TCellKind::Text},
      {13, "Unidad de medida", {}, TCellKind::Code},
      {14, "Tamaño", {}, TCellKind::Text},
      {15, "Responsable", {}, TCellKind::Text},
      {16, "Fecha de responsabilidad", {"Fecha responsabilidad"}, TCellKind::Date},
      {17, "Fecha de ingreso", {"Fecha ingreso"}, TCellKind::Date},
      {18, "Fecha de aceptación", {"Fecha aceptación"}, TCellKind::Date},
      {19, "Número de licencia", {"Licencia"}, TCellKind::Text},
      {20, "Vida útil", {}, TCellKind::Whole},
      {21, "Marca", {}, TCellKind::Code},
      {22, "Centro de costos", {"Centro de costo"}, TCellKind::Text},
      {23, "Id de agrupación", {"Agrupación"}, TCellKind::Whole},
      {24, "Departamento", {}, TCellKind::Code},
      {25, "Número de departamento", {"Número departamento"}, TCellKind::Code},
      {26, "País", {}, TCellKind::Code},
      {27, "Ciudad", {}, TCellKind::Code},
      {28, "Sede", {}, TCellKind::Code},
      {29, "Edificio", {}, TCellKind::Code},
      {30, "Piso", {}, TCellKind::Code},
      {31, "Compañía", {"Empresa"}, TCellKind::Code},
      {32, "Dirección", {}, TCellKind::Text},
      {33, "Perfil de CI", {"Perfil CI"}, TCellKind::Code},
      {34, "Soporte contable (documento 2)", {"Soporte tipo 2"}, TCellKind::Whole},
      {35, "Soporte contable (documento 1)", {"Soporte tipo 1"}, TCellKind::Whole},
      {36, "Método de depreciación", {"Depreciación"}, TCellKind::Method},
      {37, "Valor residual", {}, TCellKind::Number},
      {38, "Vida útil (reemplaza la anterior)", {"Vida útil 2"}, TCellKind::Whole},
  }};
  return layout;
}

// Works through the UTF-8 bytes: ASCII letters and digits are kept in lower case, known accented
// letters become their plain letter, and everything else is dropped. "Número de serie" gives
// "numerodeserie", and a header of punctuation alone gives an empty key.
std::string HeaderKey(const std::string& header) {
  // The accented letters of Spanish headers, in UTF-8, and the letter each stands for.
  static const std::map<std::string_view, char> accented{{"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'}, {"ú", 'u'},
                                                         {"ü", 'u'}, {"ñ", 'n'}, {"Á", 'a'}, {"É", 'e'}, {"Í", 'i'},
                                                         {"Ó", 'o'}, {"Ú", 'u'}, {"Ü", 'u'}, {"Ñ", 'n'}};
  std::string key;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const auto c = static_cast<unsigned char>(header[i]);
    if (std::isalnum(c) && c < 0x80) {
      key += static_cast<char>(std::tolower(c));
    } else if (c >= 0x80 && i + 1 < header.size()) {
      // Each accented letter in the table takes two bytes, hence the extra step of i on a match.
      // Without a match just this byte is dropped, so longer characters fall out byte by byte.
      const auto found = accented.find(std::string_view(header).substr(i, 2));
      if (found != accented.end()) {
        key += found->second;
        ++i;
      }
    }
  }
  return key;
}

namespace {

// The layout's position of each header key it knows.
const std::map<std::string, int>& KnownHeaders() {
  static const std::map<std::string, int> known = [] {
    std::map<std::string, int> keys;
    for (const auto& column : ImportLayout()) {
      // If two headers gave the same key, emplace would keep the earlier one. Digits in the key
      // are what tell "Vida útil 2" (position 38) from "Vida útil" (position 20).
      keys.emplace(HeaderKey(column.header), column.position);
      for (const char* other : column.otherHeaders) keys.emplace(HeaderKey(other), column.position);
    }
    return keys;
  }();
  return known;
}

std::string Advice(const std::string& templateMaker) {
  return "Ponga en la fila 1 los encabezados de la plantilla" +
         (templateMaker.empty() ? "" : " (" + templateMaker + ")") + " o cada columna en su lugar";
}

}  // namespace

ColumnLayoutError::ColumnLayoutError(const std::filesystem::path& file, const std::string& refusal)
    : WorkbookError(file, refusal + ". " + Advice({})), refusal_(refusal) {}

std::string ColumnLayoutError::Advised(const std::string& templateMaker) const {
  // A temporary error is built to give the new advice the same framing as the original message;
  // its text is copied into the returned string before the temporary goes away.
  return WorkbookError(File(), refusal_ + ". " + Advice(templateMaker)).what();
}

TColumnMap TColumnMap::Of(const Worksheet& sheet, const std::filesystem::path& file) {
  const int columns = sheet.CurrentRegion().columns;
  HeaderPlaces foundAt;
  int named = 0;
  for (int column = 1; column <= columns; ++column) {
    const auto known = KnownHeaders().find(HeaderKey(sheet.Text(1, column)));
    // Unknown headers are passed over here; the last loop looks at them again as possible
    // additional fields.
    if (known == KnownHeaders().end()) continue;
    foundAt[static_cast<std::size_t>(known->second - 1)].push_back(column);
    ++named;
  }
  // Must come before the map is built: once past it, no fixed column has two places, so taking the
  // front one below is unambiguous.
  if (const std::string refusal = LayoutRefusal(foundAt); !refusal.empty()) throw ColumnLayoutError(file, refusal);
  bool missing = false;
  for (const auto& at : foundAt) missing = missing || at.empty();

  TColumnMap map;
  map.byHeaders_ = named > 0 && !missing;
  // One extra element lets the sheet's columns, counted from 1, serve as indexes.
  std::vector<bool> fixed(static_cast<std::size_t>(columns) + 1, false);
  for (const auto& layout : ImportLayout()) {
    const auto index = static_cast<std::size_t>(layout.position - 1);
    map.columns_[index] = map.byHeaders_ ? foundAt[index].front() : layout.position;
    // When reading by position the sheet may be narrower than the layout. With 20 columns,
    // position 38 still maps to column 38, but there is nothing to mark.
    if (map.columns_[index] <= columns) fixed[static_cast<std::size_t>(map.columns_[index])] = true;
  }
  for (int column = 1; column <= columns; ++column) {
    // The reason a workbook of rows set aside gives each row is no field.
    if (sheet.Text(1, column) == ReasonHeader) continue;
    // Read by headers, any column not claimed by the layout is additional, even one between fixed
    // columns. Read by position, columns 1 to 38 belong to the layout whatever their header says,
    // so additional fields start at 39.
    if (!fixed[static_cast<std::size_t>(column)] && (map.byHeaders_ || column > FixedColumnCount)) {
      map.additional_.push_back(column);
    }
  }
  return map;
}

}  // namespace quorvix

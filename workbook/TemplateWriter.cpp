/*
 * Builds the import template: an empty sheet to fill in, a sheet with one example row and, when
 * lists of values are given, a sheet "Valores" that feeds drop-downs in the first. Headings, notes
 * and column order come from ImportLayout, so the sheets follow the layout when it changes, but
 * the example row names its columns by fixed positions and must be kept in step by hand.
 * TemplateBook owns the workbook and its shared formats, and Close comes after the last write.
 */
#include "workbook/TemplateWriter.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <string>

#include "Tools/CellAddress.h"
#include "workbook/ImportLayout.h"
#include "workbook/XlsxBook.h"

namespace quorvix {

namespace {

const char* Note(TCellKind kind) {
  switch (kind) {
    case TCellKind::Name:
      return "Requerido: texto";
    case TCellKind::Number:
      return "Número";
    case TCellKind::Whole:
      return "Número entero";
    case TCellKind::Date:
      return "Fecha";
    case TCellKind::Code:
      return "Nombre (se crea si falta)";
    case TCellKind::Method:
      return "Código 1 a 7";
    case TCellKind::Text:
      // Text leaves the switch for the return at the end, which also answers for a value outside
      // the enumeration.
      break;
  }
  return "Texto";
}

class TemplateBook {
public:
  explicit TemplateBook(const std::filesystem::path& file) : book_(file, "la plantilla") {
    bold_ = workbook_add_format(book_.Get());
    format_set_bold(bold_);
    note_ = workbook_add_format(book_.Get());
    format_set_italic(note_);
    date_ = workbook_add_format(book_.Get());
    format_set_num_format(date_, "dd/mm/yyyy");
  }

  lxw_worksheet* AddSheet(const char* name) {
    lxw_worksheet* sheet = book_.AddSheet(name);
    for (std::size_t i = 0; i < ImportLayout().size(); ++i) {
      const auto column = static_cast<lxw_col_t>(i);
      const TLayoutColumn& c = ImportLayout()[i];
      // The column is as wide as the wider of its header and its note. The date format is set on
      // the whole column, so dates typed later into its empty cells show as day, month and year.
      Check(worksheet_set_column(sheet, column, column, std::max(ColumnWidthOf(c.header), ColumnWidthOf(Note(c.kind))),
                                 c.kind == TCellKind::Date ? date_ : nullptr));
      Check(worksheet_write_string(sheet, 0, column, c.header, bold_));
      Check(worksheet_write_string(sheet, 1, column, Note(c.kind), note_));
    }
    worksheet_freeze_panes(sheet, 2, 0);
    return sheet;
  }

  lxw_worksheet* AddPlainSheet(const char* name) { return book_.AddSheet(name); }
  lxw_format* Date() const { return date_; }
  lxw_format* Bold() const { return bold_; }
  void Check(lxw_error error) const { book_.Check(error); }
  void Close() { book_.Close(); }

private:
  TXlsxBook book_;
  lxw_format* bold_ = nullptr;
  lxw_format* note_ = nullptr;
  lxw_format* date_ = nullptr;
};

// The sheet "Valores": a column a list, headed as its column of the layout; each such
// column of the sheet given offers its list in a drop-down, where a name not in it is
// still taken (the import adds it).
void AddValues(TemplateBook& book, lxw_worksheet* devices, const TTemplateValues& values) {
  lxw_worksheet* sheet = book.AddPlainSheet("Valores");
  lxw_col_t column = 0;
  for (const auto& [position, names] : values) {
    // Positions count from 1 and the layout's index from 0; a position must lie between 1 and the
    // layout's size, as nothing here checks it.
    const TLayoutColumn& layout = ImportLayout()[static_cast<std::size_t>(position - 1)];
    book.Check(worksheet_write_string(sheet, 0, column, layout.header, book.Bold()));
    lxw_row_t row = 1;
    double width = ColumnWidthOf(layout.header);
    for (const auto& name : names) {
      book.Check(worksheet_write_string(sheet, row++, column, name.c_str(), nullptr));
      width = std::max(width, ColumnWidthOf(name));
    }
    book.Check(worksheet_set_column(sheet, column, column, width, nullptr));
    if (!names.empty()) {
      // The header takes row 1, so the names end at row names.size() + 1: three names in the
      // second list give =Valores!$B$2:$B$4. A list without names keeps its header but gets no
      // drop-down, having no cells to point to.
      const std::string letters = ColumnLetters(static_cast<int>(column) + 1);
      std::string source = "=Valores!$" + letters + "$2:$" + letters + "$" + std::to_string(names.size() + 1);
      lxw_data_validation validation{};
      validation.validate = LXW_VALIDATION_TYPE_LIST_FORMULA;
      validation.value_formula = source.data();
      validation.ignore_blank = LXW_VALIDATION_ON;
      validation.error_type = LXW_VALIDATION_ERROR_TYPE_INFORMATION;
      const auto target = static_cast<lxw_col_t>(position - 1);
      // Row index 2 is the sheet's third row, the first below the header and the note. The target
      // is the column's place in the layout, while the list itself sits in the next free column of
      // "Valores".
      book.Check(worksheet_data_validation_range(devices, 2, target, LXW_ROW_MAX - 1, target, &validation));
    }
    ++column;
  }
  worksheet_freeze_panes(sheet, 1, 0);
}

}  // namespace

void WriteTemplate(const std::filesystem::path& file, const TTemplateValues& values) {
  TemplateBook book(file);
  lxw_worksheet* devices = book.AddSheet("Dispositivos");
  lxw_worksheet* example = book.AddSheet("Ejemplo");
  if (!values.empty()) AddValues(book, devices, values);
  // Takes the column as the layout counts it, from 1, and writes to the third row, under the
  // header and the note; number does the same.
  const auto text = [&](lxw_col_t column, const char* value) {
    book.Check(worksheet_write_string(example, 2, column - 1, value, nullptr));
  };
  const auto number = [&](lxw_col_t column, double value) {
    book.Check(worksheet_write_number(example, 2, column - 1, value, nullptr));
  };
  text(1, "7701234567890");
  text(3, "PORTATIL-EJEMPLO");
  text(4, "En uso");
  text(6, "Latitude 5440");
  text(7, "SN-0001");
  text(8, "AF-0001");
  number(9, 2500.5);
  text(10, "Portátil de ejemplo");
  lxw_datetime received = {2026, 1, 15, 0, 0, 0};
  // This call takes the column index directly, so 15 is the layout's column 16.
  book.Check(worksheet_write_datetime(example, 2, 15, &received, book.Date()));
  number(20, 36);
  text(21, "Dell");
  text(24, "Sistemas");
  text(26, "Colombia");
  text(27, "Bogotá");
  text(32, "Calle 100 # 10-20");
  number(36, 1);
  number(37, 100);
  book.Close();
}

}  // namespace quorvix

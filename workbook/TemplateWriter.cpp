#include "workbook/TemplateWriter.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "workbook/ImportLayout.h"

namespace quorvix {

namespace {

const char* Note(TCellKind kind) {
  switch (kind) {
    case TCellKind::Name: return "Requerido: texto";
    case TCellKind::Number: return "Número";
    case TCellKind::Whole: return "Número entero";
    case TCellKind::Date: return "Fecha";
    case TCellKind::Code: return "Nombre (se crea si falta)";
    case TCellKind::Method: return "Código 1 a 7";
    case TCellKind::Text: break;
  }
  return "Texto";
}

// Characters, not bytes, so that accented headers get their width.
double WidthOf(std::string_view text) {
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return static_cast<double>(characters) + 2;
}

struct WorkbookFree {
  void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};

class TemplateBook {
public:
  explicit TemplateBook(const std::filesystem::path& file) : file_(file) {
    // Asked first, so that the answer is the system's own reason.
    if (!std::ofstream(file, std::ios::binary | std::ios::app)) Fail(std::strerror(errno));
    book_.reset(workbook_new(file.c_str()));
    if (!book_) Fail("no se puede crear el libro");
    bold_ = workbook_add_format(book_.get());
    format_set_bold(bold_);
    note_ = workbook_add_format(book_.get());
    format_set_italic(note_);
    date_ = workbook_add_format(book_.get());
    format_set_num_format(date_, "dd/mm/yyyy");
  }

  lxw_worksheet* AddSheet(const char* name) {
    lxw_worksheet* sheet = workbook_add_worksheet(book_.get(), name);
    if (sheet == nullptr) Fail("no se puede añadir la hoja");
    for (lxw_col_t column = 0; column < ImportLayout().size(); ++column) {
      const TLayoutColumn& c = ImportLayout()[column];
      Check(worksheet_set_column(sheet, column, column, std::max(WidthOf(c.header), WidthOf(Note(c.kind))),
                                 c.kind == TCellKind::Date ? date_ : nullptr));
      Check(worksheet_write_string(sheet, 0, column, c.header, bold_));
      Check(worksheet_write_string(sheet, 1, column, Note(c.kind), note_));
    }
    worksheet_freeze_panes(sheet, 2, 0);
    return sheet;
  }

  lxw_format* Date() const { return date_; }

  void Check(lxw_error error) const {
    if (error != LXW_NO_ERROR) Fail(lxw_strerror(error));
  }

  void Close() {
    const lxw_error error = workbook_close(book_.release());
    if (error != LXW_NO_ERROR) Fail(lxw_strerror(error));
  }

private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw std::runtime_error("No se puede escribir la plantilla \"" + file_.string() + "\": " + why);
  }

  std::filesystem::path file_;
  std::unique_ptr<lxw_workbook, WorkbookFree> book_;
  lxw_format* bold_ = nullptr;
  lxw_format* note_ = nullptr;
  lxw_format* date_ = nullptr;
};

}  // namespace

void WriteTemplate(const std::filesystem::path& file) {
  TemplateBook book(file);
  book.AddSheet("Dispositivos");
  lxw_worksheet* example = book.AddSheet("Ejemplo");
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

#include "workbook/RejectedRowsWriter.h"

#include "workbook/XlsxBook.h"

namespace quorvix {

namespace {

class RejectedBook {
public:
  explicit RejectedBook(const std::filesystem::path& file) : book_(file, "el libro de filas por corregir") {
    sheet_ = book_.AddSheet("Por corregir");
    date_ = workbook_add_format(book_.Get());
    format_set_num_format(date_, "dd/mm/yyyy hh:mm");
  }

  void Write(lxw_row_t row, lxw_col_t column, const CellValue& value) {
    switch (value.Kind()) {
      case CellKind::Empty:
        return;
      case CellKind::Number:
        book_.Check(worksheet_write_number(sheet_, row, column, value.Number(), nullptr));
        return;
      case CellKind::Date:
        book_.Check(worksheet_write_number(sheet_, row, column, value.Number(), date_));
        return;
      case CellKind::Boolean:
        book_.Check(worksheet_write_boolean(sheet_, row, column, value.Boolean(), nullptr));
        return;
      case CellKind::Text:
      case CellKind::Error:
        book_.Check(worksheet_write_string(sheet_, row, column, value.Text().c_str(), nullptr));
        return;
    }
  }
  void WriteText(lxw_row_t row, lxw_col_t column, const std::string& text) {
    book_.Check(worksheet_write_string(sheet_, row, column, text.c_str(), nullptr));
  }
  void Close() { book_.Close(); }

private:
  TXlsxBook book_;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* date_ = nullptr;
};

}  // namespace

void WriteRejectedRows(const std::filesystem::path& file, const Worksheet& sheet,
                       const std::vector<TRejectedRow>& rows) {
  RejectedBook book(file);
  const int columns = sheet.CurrentRegion().columns;
  const auto reasonColumn = static_cast<lxw_col_t>(columns);
  lxw_row_t out = 0;
  const auto copy = [&](int sheetRow) {
    for (int column = 1; column <= columns; ++column) {
      book.Write(out, static_cast<lxw_col_t>(column - 1), sheet.Value(sheetRow, column));
    }
  };
  copy(1);
  book.WriteText(out++, reasonColumn, ReasonHeader);
  copy(2);
  ++out;
  for (const TRejectedRow& row : rows) {
    copy(row.sheetRow);
    book.WriteText(out++, reasonColumn, row.reason);
  }
  book.Close();
}

}  // namespace quorvix

/*
 * Copies a sheet's two heading rows and its rejected rows into a new workbook, with the reason in
 * the column after the copied ones. WriteRejectedRows drives a RejectedBook, which holds the one
 * sheet and its two date formats and hands the result of each cell write to the book's Check.
 * Close comes last, because the width of the reason column is known only after the last row.
 */
#include "workbook/RejectedRowsWriter.h"

#include <algorithm>
#include <cmath>

#include "workbook/XlsxBook.h"

namespace quorvix {

namespace {

// The reason column grows with its longest reason up to this; a longer one reads on past
// it, the cells to its right being empty.
constexpr double MaxReasonWidth = 120;

class RejectedBook {
public:
  explicit RejectedBook(const std::filesystem::path& file) : book_(file, "el libro de filas por corregir") {
    sheet_ = book_.AddSheet("Por corregir");
    date_ = workbook_add_format(book_.Get());
    format_set_num_format(date_, "dd/mm/yyyy");
    dateTime_ = workbook_add_format(book_.Get());
    format_set_num_format(dateTime_, "dd/mm/yyyy hh:mm");
    worksheet_freeze_panes(sheet_, 2, 0);
  }

  void Write(lxw_row_t row, lxw_col_t column, const CellValue& value) {
    switch (value.Kind()) {
      case CellKind::Empty:
        return;
      case CellKind::Number:
        book_.Check(worksheet_write_number(sheet_, row, column, value.Number(), nullptr));
        return;
      case CellKind::Date: {
        // The fraction of a date's number is its time of day, so 45000.5 is shown with hours and
        // 45000 as a plain date.
        const bool hasTime = value.Number() != std::floor(value.Number());
        book_.Check(worksheet_write_number(sheet_, row, column, value.Number(), hasTime ? dateTime_ : date_));
        return;
      }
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
  void SetWidth(lxw_col_t column, double width) {
    book_.Check(worksheet_set_column(sheet_, column, column, width, nullptr));
  }
  void Close() { book_.Close(); }

private:
  TXlsxBook book_;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* date_ = nullptr;
  lxw_format* dateTime_ = nullptr;
};

}  // namespace

std::string RejectedReason(int sheetRow, const std::string& problem) {
  const std::string row = "Fila " + std::to_string(sheetRow);
  const std::string original = row + " de la hoja original";
  // The comma belongs to the test: for row 5 it accepts "Fila 5, columna I: ..." but not "Fila 50,
  // ...". Only the row's name is cut off, so the rest keeps its own comma.
  if (problem.starts_with(row + ", ")) return original + problem.substr(row.size());
  return original + ": " + problem;
}

void WriteRejectedRows(const std::filesystem::path& file, const Worksheet& sheet,
                       const std::vector<TRejectedRow>& rows) {
  RejectedBook book(file);
  const int columns = sheet.CurrentRegion().columns;
  // Sheet columns count from 1 and the writer's from 0, so the region's column count is already
  // the index of the column after it.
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
  double width = ColumnWidthOf(ReasonHeader);
  for (const TRejectedRow& row : rows) {
    copy(row.sheetRow);
    book.WriteText(out++, reasonColumn, row.reason);
    width = std::max(width, ColumnWidthOf(row.reason));
  }
  book.SetWidth(reasonColumn, std::min(width, MaxReasonWidth));
  book.Close();
}

}  // namespace quorvix

// The check before a run reads a workbook's header rows, not its sheet, and says what the
// run's own check on the whole sheet would say.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "workbook/HeaderCheck.h"
#include "workbook/ImportLayout.h"
#include "workbook/Workbook.h"
#include "workbook/XlsxBook.h"

namespace quorvix::test {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = QUORVIX_WORKBOOK_FIXTURES;

// Both readers stop below the rows asked for, and what they read of those rows is what
// the whole sheet holds there.
TEST(HeaderCheck, TheTopOfASheetIsItsFirstRowsAndSaysItGoesOn) {
  for (const char* name : {"cases.xlsx", "cases.xls"}) {
    SCOPED_TRACE(name);
    const Workbook whole = Workbook::Open(kFixtures / name, SpanishForms());
    const Workbook top = Workbook::OpenTop(kFixtures / name, 2, SpanishForms());
    const Worksheet& sheet = whole.ActiveSheet();
    ASSERT_GT(sheet.CurrentRegion().rows, 3);
    EXPECT_TRUE(sheet.Whole());
    EXPECT_FALSE(top.ActiveSheet().Whole());
    EXPECT_LT(top.ActiveSheet().CellCount(), sheet.CellCount());
    EXPECT_EQ(top.ActiveSheet().CurrentRegion().rows, 2);
    // The whole sheet read after its first rows, by the same workbook.
    EXPECT_EQ(top.ReadSheet(sheet.Name()).CellCount(), sheet.CellCount());
    for (int row = 1; row <= 3; ++row) {
      for (int column = 1; column <= sheet.CurrentRegion().columns; ++column) {
        EXPECT_EQ(top.ActiveSheet().Text(row, column), row <= 2 ? sheet.Text(row, column) : "") << row << ',' << column;
      }
    }
    // Asked for rows the sheet does not go beyond, the top is the whole sheet.
    const Workbook all = Workbook::OpenTop(kFixtures / name, 100000, SpanishForms());
    EXPECT_TRUE(all.ActiveSheet().Whole());
    EXPECT_EQ(all.ActiveSheet().CellCount(), sheet.CellCount());
  }
}

// The first rows read only the shared strings they name: a text too long for a cell among
// the strings of a row below them is not read, as it is for the whole sheet.
TEST(HeaderCheck, TheTopOfASheetLeavesTheSharedStringsOfTheRowsBelowUnread) {
  const fs::path file = kFixtures / "long_shared_below.xlsx";
  const Workbook top = Workbook::OpenTop(file, 2, SpanishForms());
  EXPECT_EQ(top.ActiveSheet().Text(1, 1), "corto");
  EXPECT_FALSE(top.ActiveSheet().Whole());
  EXPECT_THROW(Workbook::Open(file, SpanishForms()), WorkbookError);
  // The same workbook's whole sheet then reads them all.
  EXPECT_THROW(top.ReadSheet("Larga"), WorkbookError);
}

class HeaderCheckSheets : public testing::Test {
protected:
  ~HeaderCheckSheets() override { fs::remove_all(folder_); }

  // An .xlsx of these rows, the first the headers; an empty text is an empty cell.
  fs::path Write(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
    fs::create_directories(folder_);
    const fs::path file = folder_ / (name + ".xlsx");
    TXlsxBook book(file, "el libro");
    lxw_worksheet* sheet = book.AddSheet("Dispositivos");
    for (std::size_t row = 0; row < rows.size(); ++row) {
      for (std::size_t column = 0; column < rows[row].size(); ++column) {
        if (rows[row][column].empty()) continue;
        book.Check(worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                          rows[row][column].c_str(), nullptr));
      }
    }
    book.Close();
    return file;
  }

private:
  fs::path folder_ = fs::temp_directory_path() / ("quorvix_header_check_" + std::to_string(::getpid()));
};

std::vector<std::string> Headers() {
  std::vector<std::string> headers;
  for (const auto& column : ImportLayout()) headers.emplace_back(column.header);
  return headers;
}

// The rows given, then data rows with a value in their first `columns` columns.
std::vector<std::vector<std::string>> WithData(std::vector<std::vector<std::string>> rows, std::size_t columns,
                                               int count) {
  for (int row = 0; row < count; ++row) rows.emplace_back(columns, "v" + std::to_string(row));
  return rows;
}

std::string Verdict(const std::function<void()>& check) {
  try {
    check();
  } catch (const ColumnLayoutError& error) {
    return error.what();
  }
  return "placed";
}

// The check's verdict is that of the whole sheet's columns, also where the rows below
// the headers widen the sheet's region past a gap in row 1.
TEST_F(HeaderCheckSheets, TheCheckSaysWhatTheWholeSheetWould) {
  auto deleted = Headers();
  deleted.erase(deleted.begin() + 5);
  // Serial and asset tag swapped, then a column without header before the others: row
  // 1 names every column only once the data below joins its two parts into one region.
  auto gap = Headers();
  std::swap(gap[6], gap[7]);
  gap.insert(gap.begin() + 9, "");
  const struct {
    const char* what;
    std::vector<std::vector<std::string>> rows;
    bool placed;
  } cases[] = {
      {"the template's headers", WithData({Headers(), {"-"}}, 38, 5), true},
      {"a column deleted", WithData({deleted, {"-"}}, 37, 5), false},
      {"a column deleted, the header rows alone", {deleted, {"-"}}, false},
      {"a gap in row 1 the data fills", WithData({gap, {"-"}}, 39, 3), true},
      {"a gap in row 1 the data leaves", WithData({gap, {"-"}}, 9, 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = Write("libro", c.rows);
    const std::string whole =
        Verdict([&] { TColumnMap::Of(Workbook::Open(file, SpanishForms()).ActiveSheet(), file); });
    EXPECT_EQ(whole == "placed", c.placed) << whole;
    EXPECT_EQ(Verdict([&] { CheckImportHeader(file, SpanishForms()); }), whole);
  }
}

// A file that is no workbook is refused as opening it refuses it.
TEST(HeaderCheck, AFileThatIsNoWorkbookIsRefused) {
  EXPECT_THROW(CheckImportHeader(kFixtures / "not_a_workbook.xlsx", SpanishForms()), WorkbookError);
  EXPECT_THROW(CheckImportHeader(kFixtures / "missing.xlsx", SpanishForms()), WorkbookError);
}

}  // namespace
}  // namespace quorvix::test

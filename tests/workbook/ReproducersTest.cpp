// Hostile workbooks that once crashed a reader, over-read or took gigabytes
// (reproducers/): each ends in a clean read or a clear error about the file, with memory
// that follows the cells present.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookErrors.h"

namespace quorvix {
namespace {

namespace fs = std::filesystem;

TEST(Reproducers, EachEndsInACleanReadOrAClearError) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(QUORVIX_REPRODUCERS)) {
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    try {
      Workbook book = Workbook::Open(entry.path(), test::SpanishForms());
      const auto readWhole = [](const Worksheet& sheet) {
        const Region region = sheet.CurrentRegion();
        for (int row = 1; row <= region.rows; ++row) {
          for (int column = 1; column <= region.columns; ++column) sheet.Text(row, column);
        }
        EXPECT_LT(sheet.MemoryBytes(), std::size_t{1} << 24);
      };
      readWhole(book.ActiveSheet());
      for (const auto& name : book.SheetNames()) {
        try {
          readWhole(book.ReadSheet(name));
        } catch (const WorkbookError& error) {
          EXPECT_NE(std::string(error.what()).find(entry.path().filename().string()), std::string::npos)
              << error.what();
        }
      }
    } catch (const WorkbookError& error) {
      EXPECT_NE(std::string(error.what()).find("dañado"), std::string::npos) << error.what();
    }
  }
  EXPECT_GE(files, 9);
}

}  // namespace
}  // namespace quorvix

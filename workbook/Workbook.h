#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/TextForms.h"
#include "workbook/Worksheet.h"

namespace quorvix {

class SheetSource;

enum class WorkbookFormat { Xls, Xlsx };

// A workbook file opened for reading: .xls (Excel 97-2003, and Excel 95) or .xlsx, told
// apart by content rather than by name. The file is only read, never changed or locked;
// other programs may read it meanwhile.
//
//   Workbook book = Workbook::Open(path);          // throws WorkbookError
//   const Worksheet& sheet = book.ActiveSheet();
//   Region extent = sheet.CurrentRegion();         // N = extent.rows, C = extent.columns
//   std::string name = sheet.Text(r, 3);
class Workbook {
public:
  // Reads the workbook's sheet list and its active sheet whole. The forms give cells their
  // text form; by default those of the environment's locale.
  static Workbook Open(const std::filesystem::path& file, TextForms forms = TextForms::FromEnvironment());
  // Reads the sheet list and the active sheet's rows 1 to lastRow, the rest of it left
  // unread where the format lets the reader stop (ActiveSheet().Whole() says whether the
  // sheet goes on below). For what the first rows tell without the cost of the sheet.
  static Workbook OpenTop(const std::filesystem::path& file, std::uint32_t lastRow, TextForms forms);
  // Whether Open would find a workbook there, without reading a sheet: a regular file, its
  // container, and for .xlsx the workbook part with its sheet list, for .xls the workbook
  // stream. Raises the WorkbookError Open would for a file that is none; a sheet that
  // does not hold together is found only by Open.
  static WorkbookFormat Check(const std::filesystem::path& file);

  Workbook(Workbook&&) noexcept;
  Workbook& operator=(Workbook&&) noexcept;
  ~Workbook();

  const std::filesystem::path& File() const noexcept { return file_; }
  WorkbookFormat Format() const noexcept { return format_; }
  // All sheets in tab order, charts included.
  const std::vector<std::string>& SheetNames() const;
  std::size_t ActiveSheetIndex() const;
  // The sheet that is active when the workbook opens (its window's active tab).
  const Worksheet& ActiveSheet() const noexcept { return *active_; }
  // Any other sheet by name, read on request.
  Worksheet ReadSheet(std::string_view name) const;

private:
  Workbook(std::filesystem::path file, WorkbookFormat format, TextForms forms, std::unique_ptr<SheetSource> source,
           std::uint32_t lastRow);
  static Workbook Read(const std::filesystem::path& file, TextForms forms, std::uint32_t lastRow);

  std::filesystem::path file_;
  WorkbookFormat format_;
  TextForms forms_;
  std::unique_ptr<SheetSource> source_;
  std::unique_ptr<Worksheet> active_;
};

}  // namespace quorvix

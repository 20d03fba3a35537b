#pragma once

#include <xlsxwriter.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "Tools/CNumberForms.h"

namespace quorvix {

// An .xlsx workbook written with libxlsxwriter: made on construction (an existing file is
// replaced), written out by Close. The library writes its numbers (cells, widths, margins)
// with the C library, so the book is made and written in the C number forms, the same
// file under every locale. A failure raises std::runtime_error: "No se puede
// escribir <what> "<file>": <reason>", the reason the system's or the library's.
// A column's width for a text, in characters (not bytes, so that accented ones count once)
// and a little room.
double ColumnWidthOf(std::string_view text);

class TXlsxBook {
public:
  TXlsxBook(const std::filesystem::path& file, std::string what);

  lxw_workbook* Get() const { return book_.get(); }
  lxw_worksheet* AddSheet(const char* name);
  void Check(lxw_error error) const;
  void Close();
  [[noreturn]] void Fail(const std::string& why) const;

private:
  struct Free {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
  };

  // First made, last gone: the book is freed in these forms too.
  CNumberForms numbers_;
  std::filesystem::path file_;
  std::string what_;
  std::unique_ptr<lxw_workbook, Free> book_;
};

}  // namespace quorvix

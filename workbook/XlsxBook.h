#pragma once

#include <xlsxwriter.h>

#include <filesystem>
#include <memory>
#include <string>

namespace quorvix {

// An .xlsx workbook written with libxlsxwriter: made on construction (an existing file is
// replaced), written out by Close. A failure raises std::runtime_error: "No se puede
// escribir <what> "<file>": <reason>", the reason the system's or the library's.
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

  std::filesystem::path file_;
  std::string what_;
  std::unique_ptr<lxw_workbook, Free> book_;
};

}  // namespace quorvix

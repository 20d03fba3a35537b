#include "workbook/XlsxBook.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace quorvix {

double ColumnWidthOf(std::string_view text) {
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return static_cast<double>(characters) + 2;
}

TXlsxBook::TXlsxBook(const std::filesystem::path& file, std::string what) : file_(file), what_(std::move(what)) {
  // Asked first, so that the answer is the system's own reason.
  if (!std::ofstream(file, std::ios::binary | std::ios::app)) Fail(std::strerror(errno));
  book_.reset(workbook_new(file.c_str()));
  if (!book_) Fail("no se puede crear el libro");
}

lxw_worksheet* TXlsxBook::AddSheet(const char* name) {
  lxw_worksheet* sheet = workbook_add_worksheet(book_.get(), name);
  if (sheet == nullptr) Fail("no se puede añadir la hoja");
  return sheet;
}

void TXlsxBook::Check(lxw_error error) const {
  if (error != LXW_NO_ERROR) Fail(lxw_strerror(error));
}

void TXlsxBook::Close() {
  const lxw_error error = workbook_close(book_.release());
  if (error != LXW_NO_ERROR) Fail(lxw_strerror(error));
}

void TXlsxBook::Fail(const std::string& why) const {
  throw std::runtime_error("No se puede escribir " + what_ + " \"" + file_.string() + "\": " + why);
}

}  // namespace quorvix

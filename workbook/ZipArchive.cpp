/*
 * Wraps libzip's archive and entry handles in move-only owners and turns its errors into
 * ZipFailure. Locate finds the index for a name, Open makes a ZipEntry from that index, and Read
 * draws its bytes. Open sets how many bytes the entry may yield, and Read holds the actual output
 * to that figure. An entry reads through its archive, so the archive must stay open while entries
 * are in use.
 */
#include "workbook/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <utility>

#include "workbook/ZipCalls.h"

namespace quorvix {
namespace {

// libzip's own descriptions are English; the ones a damaged or unusual workbook meets
// most are said here in the program's language.
std::string Describe(int code, const char* fallback) {
  switch (code) {
    case ZIP_ER_NOZIP:
      return "no es un archivo zip completo";
    case ZIP_ER_INCONS:
      return "el índice del zip no concuerda con su contenido";
    case ZIP_ER_CRC:
      return "los datos no superan la comprobación CRC";
    case ZIP_ER_ZLIB:
      return "los datos comprimidos están dañados";
    case ZIP_ER_EOF:
      return "el archivo termina antes de tiempo";
    case ZIP_ER_READ:
      return "error de lectura";
    case ZIP_ER_COMPNOTSUPP:
      return "usa un método de compresión no admitido";
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
      return "tiene partes cifradas";
    default:
      return fallback;
  }
}

std::string Describe(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The fallback text belongs to the error object, so it is copied into a string before
  // zip_error_fini releases it.
  std::string text = Describe(code, zip_error_strerror(&error));
  zip_error_fini(&error);
  return text;
}

}  // namespace

ZipArchive::ZipArchive(const std::filesystem::path& file) {
  int code = 0;
  // A failed open leaves no archive to ask for its error, so the code comes back through the third
  // argument.
  archive_ = ZipCalls().open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (archive_ == nullptr) throw ZipFailure(code, Describe(code));
}

ZipArchive::~ZipArchive() {
  if (archive_ != nullptr) zip_discard(archive_);
}

ZipArchive::ZipArchive(ZipArchive&& other) noexcept : archive_(std::exchange(other.archive_, nullptr)) {}

ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept {
  if (this != &other) {
    if (archive_ != nullptr) zip_discard(archive_);
    archive_ = std::exchange(other.archive_, nullptr);
  }
  return *this;
}

std::optional<std::uint64_t> ZipArchive::Locate(const std::string& name) const {
  zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) return std::nullopt;
  return static_cast<std::uint64_t>(index);
}

namespace {

constexpr const char* kOutOfProportion = "se infla mucho más de lo que ocupa (más de 100 veces)";

}  // namespace

ZipEntry ZipArchive::Open(std::uint64_t index) const {
  const char* name = zip_get_name(archive_, index, 0);
  zip_stat_t stat;
  zip_stat_init(&stat);
  // The larger limit wins: 1,000,000 compressed bytes allow 100,000,000, while 100,000 would give
  // only 10,000,000 and so get the 16,777,216 floor.
  std::uint64_t allowed = ZipEntry::kFreeInflation;
  if (zip_stat_index(archive_, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_COMP_SIZE) != 0) {
    allowed = std::max(allowed, stat.comp_size * ZipEntry::kMaxInflation);
  }
  // A declared size above the limit fails here, before anything is decompressed.
  if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > allowed) throw ZipFailure(ZIP_ER_INCONS, kOutOfProportion);
  zip_file_t* file = ZipCalls().openEntry(archive_, index, 0);
  if (file == nullptr) {
    zip_error_t* error = zip_get_error(archive_);
    throw ZipFailure(zip_error_code_zip(error), Describe(zip_error_code_zip(error), zip_error_strerror(error)));
  }
  return ZipEntry(file, name != nullptr ? name : "", allowed);
}

ZipEntry::~ZipEntry() {
  if (file_ != nullptr) zip_fclose(file_);
}

ZipEntry::ZipEntry(ZipEntry&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      name_(std::move(other.name_)),
      allowed_(other.allowed_),
      read_(other.read_) {}

ZipEntry& ZipEntry::operator=(ZipEntry&& other) noexcept {
  if (this != &other) {
    if (file_ != nullptr) zip_fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    name_ = std::move(other.name_);
    allowed_ = other.allowed_;
    read_ = other.read_;
  }
  return *this;
}

std::size_t ZipEntry::Read(void* buffer, std::size_t size) {
  zip_int64_t n = ZipCalls().read(file_, buffer, size);
  if (n < 0) {
    zip_error_t* error = zip_file_get_error(file_);
    throw ZipFailure(zip_error_code_zip(error), Describe(zip_error_code_zip(error), zip_error_strerror(error)));
  }
  // The total runs across calls and is checked after the chunk has been written, so on this
  // failure the buffer already holds data the caller must not use.
  read_ += static_cast<std::uint64_t>(n);
  if (read_ > allowed_) throw ZipFailure(ZIP_ER_INCONS, kOutOfProportion);
  return static_cast<std::size_t>(n);
}

}  // namespace quorvix

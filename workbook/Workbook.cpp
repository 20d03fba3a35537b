/*
 * Opens a workbook by what its first bytes say and hands it to the reader for that container.
 * Opening and checking both refuse anything but a regular file before looking at its bytes, and
 * failures to read are turned into a WorkbookError that names the file. The active sheet is read
 * while the object is built, up to a row limit; the source is kept so that other sheets can be
 * read later on request.
 */
#include "workbook/Workbook.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>

#include "workbook/CompoundFile.h"
#include "workbook/SheetSource.h"
#include "workbook/WorkbookErrors.h"

namespace quorvix {
namespace {

constexpr const char* kNotAWorkbook = "no es un libro de Excel (.xls o .xlsx)";

enum class Container { Zip, Compound, Other };

// Looks at no more than the first 8 bytes, so a zip archive of any kind is told as Zip, and
// whether it holds a workbook is left to the .xlsx reader. A file shorter than a signature is
// Other.
Container Sniff(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw WorkbookError(file, std::string("no se puede abrir el archivo (") + std::strerror(errno) + ")");
  unsigned char head[8] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  std::size_t got = static_cast<std::size_t>(in.gcount());
  // "PK" 3 4 starts an archive's first entry; "PK" 5 6 is the end record that an archive without
  // entries starts with.
  if (got >= 4 && head[0] == 'P' && head[1] == 'K' &&
      ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6)))
    return Container::Zip;
  if (got == 8 && std::memcmp(head, CompoundFile::kSignature, 8) == 0) return Container::Compound;
  return Container::Other;
}

// A compound file that holds a workbook (an .xlsx protected by a password is an encrypted
// package inside one).
CompoundFile OpenWorkbookCompound(const std::filesystem::path& file) {
  CompoundFile compound(file);
  if (compound.HasStream("EncryptionInfo") || compound.HasStream("EncryptedPackage"))
    throw WorkbookError(file, "el libro está protegido con contraseña (cifrado)");
  return compound;
}

// Excel 97 and later name the stream "Workbook", Excel 95 "Book"; the newer name is tried first
// and wins where both exist. The stream is moved into the source, so the compound file can go when
// this returns.
std::unique_ptr<SheetSource> OpenCompound(const std::filesystem::path& file) {
  try {
    const CompoundFile compound = OpenWorkbookCompound(file);
    auto stream = compound.ReadStream("Workbook");
    if (!stream) stream = compound.ReadStream("Book");
    if (!stream) throw WorkbookError(file, kNotAWorkbook);
    return OpenXls(file, std::move(*stream));
  } catch (const CompoundFileDamage& damage) {
    throw WorkbookError(file, std::string("el archivo .xls está dañado (") + damage.what() + ")");
  }
}

// Runs a read; running out of memory, or into the 4 GB limit of a sheet's texts, is a
// workbook that cannot be read too.
template <typename Read>
auto GuardedRead(const std::filesystem::path& file, Read read) -> decltype(read()) {
  // A WorkbookError thrown inside passes through unchanged, keeping its more precise reason.
  try {
    return read();
  } catch (const std::bad_alloc&) {
    throw WorkbookError(file, "no hay memoria suficiente para leerlo");
  } catch (const std::length_error&) {
    throw WorkbookError(file, "tiene más texto del que se puede leer");
  } catch (const CellTextTooLong& tooLong) {
    throw WorkbookError(file, tooLong.what());
  }
}

// Has to run before Sniff, whose opening of a pipe could already block. Links are followed, so a
// link to a regular file is accepted.
void CheckRegularFile(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) throw WorkbookError(file, "el archivo no existe");
  if (std::filesystem::is_directory(status)) throw WorkbookError(file, "es una carpeta, no un archivo");
  // A pipe or a device would be waited on for ever, or read without end.
  if (!std::filesystem::is_regular_file(status)) throw WorkbookError(file, "no es un archivo normal");
}

}  // namespace

// Reads from source_ and forms_, as the parameters have been moved from by then. If reading the
// sheet throws, no Workbook comes to exist, so a new one has its active sheet.
Workbook::Workbook(std::filesystem::path file, WorkbookFormat format, TextForms forms,
                   std::unique_ptr<SheetSource> source, std::uint32_t lastRow)
    : file_(std::move(file)), format_(format), forms_(std::move(forms)), source_(std::move(source)) {
  active_ = std::make_unique<Worksheet>(source_->ReadSheet(source_->ActiveIndex(), forms_, lastRow));
}

// These are defined here because the header only declares SheetSource, and unique_ptr needs the
// full type to destroy it. A moved-from workbook has no active sheet or source left, so it may
// only be assigned to or destroyed.
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

WorkbookFormat Workbook::Check(const std::filesystem::path& file) {
  CheckRegularFile(file);
  return GuardedRead(file, [&] {
    switch (Sniff(file)) {
      case Container::Zip:
        CheckXlsx(file);
        return WorkbookFormat::Xlsx;
      case Container::Compound:
        try {
          const CompoundFile compound = OpenWorkbookCompound(file);
          // The streams are looked up by name and not read; a compound file with neither falls to
          // the common refusal below.
          if (compound.HasStream("Workbook") || compound.HasStream("Book")) return WorkbookFormat::Xls;
        } catch (const CompoundFileDamage& damage) {
          throw WorkbookError(file, std::string("el archivo .xls está dañado (") + damage.what() + ")");
        }
        break;
      case Container::Other:
        break;
    }
    throw WorkbookError(file, kNotAWorkbook);
  });
}

Workbook Workbook::Open(const std::filesystem::path& file, TextForms forms) {
  return Read(file, std::move(forms), kEveryRow);
}

Workbook Workbook::OpenTop(const std::filesystem::path& file, std::uint32_t lastRow, TextForms forms) {
  return Read(file, std::move(forms), lastRow);
}

// The constructor runs inside the guarded call, so running out of memory while reading the active
// sheet is reported like any other failure. The forms are moved in just the one case that is
// taken.
Workbook Workbook::Read(const std::filesystem::path& file, TextForms forms, std::uint32_t lastRow) {
  CheckRegularFile(file);
  return GuardedRead(file, [&] {
    switch (Sniff(file)) {
      case Container::Zip:
        return Workbook(file, WorkbookFormat::Xlsx, std::move(forms), OpenXlsx(file), lastRow);
      case Container::Compound:
        return Workbook(file, WorkbookFormat::Xls, std::move(forms), OpenCompound(file), lastRow);
      case Container::Other:
        break;
    }
    throw WorkbookError(file, kNotAWorkbook);
  });
}

const std::vector<std::string>& Workbook::SheetNames() const { return source_->SheetNames(); }

std::size_t Workbook::ActiveSheetIndex() const { return source_->ActiveIndex(); }

// Names are compared byte for byte, case included. Each call reads the sheet anew and whole, also
// the active one and also after OpenTop, and the result belongs to the caller.
Worksheet Workbook::ReadSheet(std::string_view name) const {
  const std::vector<std::string>& names = source_->SheetNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return GuardedRead(file_, [&] { return source_->ReadSheet(i, forms_, kEveryRow); });
  throw WorkbookError(file_, "no tiene ninguna hoja llamada \"" + std::string(name) + "\"");
}

}  // namespace quorvix

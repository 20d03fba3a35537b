// What a user reads when libzip fails in a way no workbook file brings about on demand:
// out of memory, a file that cannot be opened, an entry that cannot be read. The calls
// are replaced through the reader's call table for each case.
#include <gtest/gtest.h>
#include <zip.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "Tools/Errors.h"
#include "support/ExpectThrow.h"
#include "workbook/Workbook.h"
#include "workbook/ZipCalls.h"

namespace quorvix {
namespace {

namespace fs = std::filesystem;

const fs::path kWorkbook = fs::path(QUORVIX_WORKBOOK_FIXTURES) / "cases.xlsx";

// zip_open fails the way it does after open(2) failed with kErrno.
template <int kCode, int kErrno>
zip_t* OpenFails(const char*, int, int* error) {
  // With ZIP_ER_OPEN the system's reason is not in the code but in errno, so EACCES set here is
  // what puts "Permission denied" in the expected message.
  errno = kErrno;
  *error = kCode;
  return nullptr;
}

// The archive is opened for real, because only openEntry is replaced. The error is left in the
// archive, where libzip's callers look after a null entry, so the reader must fetch it from there.
template <int kCode>
zip_file_t* EntryFails(zip_t* archive, zip_uint64_t, zip_flags_t) {
  zip_error_set(zip_get_error(archive), kCode, 0);
  return nullptr;
}

// Here both the archive and the entry open for real. The error goes into the entry's own state,
// not the archive's, and -1 is how zip_fread reports failure.
template <int kCode>
zip_int64_t ReadFails(zip_file_t* file, void*, zip_uint64_t) {
  zip_error_set(zip_file_get_error(file), kCode, 0);
  return -1;
}

std::string Refusal(const std::string& problem) {
  return "No se puede leer el libro \"" + kWorkbook.string() + "\": " + problem;
}

struct Case {
  const char* what;
  ZipCallTable calls;
  std::string problem;
};

// The three overloads differ only in the function pointer they take, so the signature of the
// function passed picks the call it replaces. The other calls stay real.
ZipCallTable With(decltype(ZipCallTable::open) open) {
  ZipCallTable calls = RealZipCalls();
  calls.open = open;
  return calls;
}
ZipCallTable With(decltype(ZipCallTable::openEntry) openEntry) {
  ZipCallTable calls = RealZipCalls();
  calls.openEntry = openEntry;
  return calls;
}
ZipCallTable With(decltype(ZipCallTable::read) read) {
  ZipCallTable calls = RealZipCalls();
  calls.read = read;
  return calls;
}

const std::string kNoMemory = "no hay memoria suficiente para leerlo";
// The failing calls fail for every entry, so the message names the first part the reader asks for.
// The trailing space lets each case append its reason in brackets.
const std::string kFirstPartUnread = "el archivo .xlsx está dañado: no se puede leer _rels/.rels ";

TEST(ZipFailures, OpeningTheWorkbookSaysWhatWentWrong) {
  const std::vector<Case> cases = {
      {"file gone since it was found", With(&OpenFails<ZIP_ER_NOENT, ENOENT>), "el archivo no existe"},
      {"file not readable", With(&OpenFails<ZIP_ER_OPEN, EACCES>),
       "no se puede abrir el archivo (Can't open file: Permission denied)"},
      {"no memory for the directory", With(&OpenFails<ZIP_ER_MEMORY, ENOMEM>), kNoMemory},
      {"no memory for an entry", With(&EntryFails<ZIP_ER_MEMORY>), kNoMemory},
      {"entry compressed by an unknown method", With(&EntryFails<ZIP_ER_COMPNOTSUPP>),
       kFirstPartUnread + "(usa un método de compresión no admitido)"},
      {"entry encrypted by an unknown method", With(&EntryFails<ZIP_ER_ENCRNOTSUPP>),
       kFirstPartUnread + "(tiene partes cifradas)"},
      {"entry needing a password", With(&EntryFails<ZIP_ER_NOPASSWD>), kFirstPartUnread + "(tiene partes cifradas)"},
      {"entry with another password", With(&EntryFails<ZIP_ER_WRONGPASSWD>),
       kFirstPartUnread + "(tiene partes cifradas)"},
      {"entry failing otherwise, in libzip's words", With(&EntryFails<ZIP_ER_INTERNAL>),
       kFirstPartUnread + "(Internal error)"},
      {"read error", With(&ReadFails<ZIP_ER_READ>), kFirstPartUnread + "(error de lectura)"},
      {"no memory while inflating", With(&ReadFails<ZIP_ER_MEMORY>), kNoMemory},
  };
  for (const auto& c : cases) {
    // The replacement lasts for one pass of the loop, so each case starts from the real calls. The
    // check after the loop would fail if a replaced call stayed behind.
    const ScopedZipCallTable failing(c.calls);
    EXPECT_THROW_WITH_MESSAGE(Workbook::Open(kWorkbook), WorkbookError, Refusal(c.problem)) << c.what;
  }
  // It also shows that the fixture itself opens, so the refusals above come from the replaced
  // calls.
  EXPECT_EQ(Workbook::Open(kWorkbook).ActiveSheet().Name(), "Extension") << "the real calls are back";
}

TEST(ZipFailures, NoMemoryForAnotherSheetIsAWorkbookError) {
  const Workbook book = Workbook::Open(kWorkbook);
  // The replacement must come after Open, which would otherwise fail first. The sheet is read
  // later through the same table, and the error still has to name the workbook.
  const ScopedZipCallTable failing(With(&ReadFails<ZIP_ER_MEMORY>));
  EXPECT_THROW_WITH_MESSAGE(book.ReadSheet("Valores"), WorkbookError, Refusal(kNoMemory));
}

}  // namespace
}  // namespace quorvix

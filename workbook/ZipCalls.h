#pragma once

// The libzip functions whose failures the .xlsx reader reports but no file produces on
// demand (no memory, a file that vanished or cannot be read), called through a table so
// that a test can put failing ones in their place. The program only ever uses the real
// functions.

#include <zip.h>

namespace quorvix {

struct ZipCallTable {
  decltype(&::zip_open) open;
  decltype(&::zip_fopen_index) openEntry;
  decltype(&::zip_fread) read;
};

// libzip's own functions.
const ZipCallTable& RealZipCalls();
// The table in use.
const ZipCallTable& ZipCalls();

// Puts a copy of the table in use for the object's lifetime, then the one before.
class ScopedZipCallTable {
public:
  explicit ScopedZipCallTable(const ZipCallTable& calls);
  ~ScopedZipCallTable();
  ScopedZipCallTable(const ScopedZipCallTable&) = delete;
  ScopedZipCallTable& operator=(const ScopedZipCallTable&) = delete;

private:
  ZipCallTable calls_;
  const ZipCallTable* previous_;
};

}  // namespace quorvix

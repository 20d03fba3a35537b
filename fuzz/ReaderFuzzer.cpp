// A libFuzzer harness for one workbook reader: each input is written to a file of its
// own in /dev/shm, opened as the import opens a workbook, and every cell of the active
// sheet's region read. A clear WorkbookError is a fine ending; anything else the
// sanitizers or the fuzzer report is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "workbook/Workbook.h"
#include "workbook/WorkbookErrors.h"

namespace {

const std::filesystem::path& InputFile() {
  static const std::filesystem::path file =
      std::filesystem::path("/dev/shm") / ("quorvix_fuzz_" + std::to_string(::getpid()) + QUORVIX_FUZZ_EXTENSION);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(InputFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    quorvix::Workbook book = quorvix::Workbook::Open(InputFile(), quorvix::TextForms());
    const quorvix::Worksheet& sheet = book.ActiveSheet();
    const quorvix::Region region = sheet.CurrentRegion();
    for (int row = 1; row <= region.rows && row <= 2000; ++row) {
      for (int column = 1; column <= region.columns; ++column) sheet.Text(row, column);
    }
  } catch (const quorvix::WorkbookError&) {
  }
  return 0;
}

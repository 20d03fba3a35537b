// Reads every cell of a workbook's current region, value and text form, and reports the
// speed and memory of it. Each workbook is read in a child process of its own, so that
// its peak resident memory is its own. A workbook of a few cells is also opened again and
// again, for what an open costs beyond the cells it reads.
//
//   quorvix_bench_workbook bench.xlsx bench.xls small.xlsx small.xls
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "workbook/Workbook.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// What the cells hold, as the bytes a program needs at the least to keep them: 8 for a
// number or date, 1 for a truth value, the bytes of a text or error code.
std::size_t CellDataBytes(const quorvix::CellValue& value) {
  switch (value.Kind()) {
    case quorvix::CellKind::Empty:
      return 0;
    case quorvix::CellKind::Number:
    case quorvix::CellKind::Date:
      return 8;
    case quorvix::CellKind::Boolean:
      return 1;
    case quorvix::CellKind::Text:
    case quorvix::CellKind::Error:
      return value.Text().size();
  }
  return 0;
}

constexpr std::size_t SmallWorkbookCells = 1000;

void OpenAgain(const char* file, const quorvix::TextForms& forms) {
  constexpr int Opens = 1000;
  std::size_t held = 0;
  double cpu0 = CpuSeconds();
  Clock::time_point t0 = Clock::now();
  for (int i = 0; i < Opens; ++i) held = quorvix::Workbook::Open(file, forms).ActiveSheet().MemoryBytes();
  Clock::time_point t1 = Clock::now();
  double cpu1 = CpuSeconds();
  std::printf("  opened %d times: %.3f ms an open by wall clock, %.3f ms by CPU time; the sheet holds %zu bytes\n",
              Opens, Seconds(t1 - t0) * 1e3 / Opens, (cpu1 - cpu0) * 1e3 / Opens, held);
}

int ReadOne(const char* file) {
  long baseline = PeakKilobytes();
  quorvix::TextForms forms(",", "%d/%m/%Y", "%H:%M:%S");
  double cpu0 = CpuSeconds();
  Clock::time_point t0 = Clock::now();
  quorvix::Workbook book = quorvix::Workbook::Open(file, forms);
  Clock::time_point t1 = Clock::now();
  double cpu1 = CpuSeconds();

  const quorvix::Worksheet& sheet = book.ActiveSheet();
  quorvix::Region region = sheet.CurrentRegion();
  std::size_t cells = 0, data = 0, textBytes = 0;
  for (int row = 1; row <= region.rows; ++row) {
    for (int column = 1; column <= region.columns; ++column) {
      quorvix::CellValue value = sheet.Value(row, column);
      std::string text = sheet.Text(row, column);
      data += CellDataBytes(value);
      textBytes += text.size();
      ++cells;
    }
  }
  Clock::time_point t2 = Clock::now();
  double cpu2 = CpuSeconds();

  long peak = PeakKilobytes();
  double wall = Seconds(t2 - t0);
  double cpu = cpu2 - cpu0;
  double held = static_cast<double>(peak - baseline) * 1024;
  std::printf("%s  %s\n", book.Format() == quorvix::WorkbookFormat::Xlsx ? ".xlsx" : ".xls ", file);
  std::printf("  region %d rows x %d columns, %zu cells (%zu text bytes read)\n", region.rows, region.columns, cells,
              textBytes);
  std::printf("  open %.2f s, reading the cells %.2f s; wall %.2f s, CPU %.2f s (open %.2f s)\n", Seconds(t1 - t0),
              Seconds(t2 - t1), wall, cpu, cpu1 - cpu0);
  const double cellCount = static_cast<double>(cells);
  std::printf("  %.2f million cells/s by wall clock, %.2f million cells/s by CPU time\n", cellCount / wall / 1e6,
              cellCount / cpu / 1e6);
  std::printf("  peak memory %.1f MB (%.1f MB above the program's own); cell data %.1f MB; ratio %.2f\n",
              static_cast<double>(peak) / 1024.0, held / 1048576.0, static_cast<double>(data) / 1048576.0,
              held / static_cast<double>(data));
  std::printf("  the sheet's cells and indexes: %.1f MB\n", static_cast<double>(sheet.MemoryBytes()) / 1048576.0);
  if (cells < SmallWorkbookCells) OpenAgain(file, forms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s WORKBOOK...\n", argv[0]);
    return 2;
  }
  int failures = 0;
  for (int i = 1; i < argc; ++i) {
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
      int code = 1;
      try {
        code = ReadOne(argv[i]);
      } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
      }
      std::fflush(stdout);
      std::_Exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}

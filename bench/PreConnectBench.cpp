// What reading the workbook costs an import on the command line up to its first row,
// side by side on the same workbook: the check before connecting as it was (the container
// and sheet list, then the whole sheet for its header) and as it is (the header rows), each
// followed by the run's own read of the whole sheet when it begins. The median of several
// rounds, each reading the file from the page cache.
//
//   quorvix_bench_preconnect import-12000.xlsx
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

#include "workbook/HeaderCheck.h"
#include "workbook/ImportLayout.h"
#include "workbook/Workbook.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rounds = 7;

double MedianSeconds(const std::function<void()>& work) {
  std::vector<double> seconds;
  for (int round = 0; round < Rounds; ++round) {
    const auto start = Clock::now();
    work();
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s WORKBOOK\n", argv[0]);
    return 2;
  }
  const std::filesystem::path file = argv[1];
  const quorvix::TextForms forms;
  try {
    const auto run = [&] {
      const quorvix::Workbook book = quorvix::Workbook::Open(file, forms);
      quorvix::TColumnMap::Of(book.ActiveSheet(), file);
    };
    const auto wholeCheck = [&] {
      quorvix::Workbook::Check(file);
      const quorvix::Workbook book = quorvix::Workbook::Open(file, forms);
      quorvix::TColumnMap::Of(book.ActiveSheet(), file);
    };
    const auto headerCheck = [&] { quorvix::CheckImportHeader(file, forms); };
    run();  // the file in the page cache for every round

    const double runRead = MedianSeconds(run);
    const double before = MedianSeconds(wholeCheck);
    const double after = MedianSeconds(headerCheck);
    const quorvix::Workbook book = quorvix::Workbook::Open(file, forms);
    std::printf("%s: %d data rows, median of %d rounds\n", file.c_str(),
                std::max(book.ActiveSheet().CurrentRegion().rows - 2, 0), Rounds);
    std::printf("  the run's read when it begins (whole sheet)      %8.1f ms\n", runRead * 1e3);
    std::printf("  check before connecting, whole sheet (before)     %8.1f ms\n", before * 1e3);
    std::printf("  check before connecting, header rows (now)        %8.1f ms\n", after * 1e3);
    std::printf("  up to the first row, before: %.1f ms; now: %.1f ms\n", (before + runRead) * 1e3,
                (after + runRead) * 1e3);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "workbook/TextForms.h"
#include "workbook/Worksheet.h"

namespace quorvix {

// A sheet read down to its last row.
inline constexpr std::uint32_t kEveryRow = std::numeric_limits<std::uint32_t>::max();

// What a format's reader offers the workbook: the sheets in tab order, which of them is
// active when the workbook opens, and any sheet read whole or down to a row. Errors are
// WorkbookErrors.
class SheetSource {
public:
  virtual ~SheetSource() = default;
  virtual const std::vector<std::string>& SheetNames() const = 0;
  virtual std::size_t ActiveIndex() const = 0;
  // Reads the sheet's cells of rows 1 to lastRow and stops at the first cell below them;
  // the sheet says whether it holds no more (Worksheet::Whole).
  virtual Worksheet ReadSheet(std::size_t index, const TextForms& forms, std::uint32_t lastRow) = 0;
};

std::unique_ptr<SheetSource> OpenXlsx(const std::filesystem::path& file);
// Opens the package as OpenXlsx does up to the workbook's sheet list, and no further.
void CheckXlsx(const std::filesystem::path& file);
// workbookStream: the compound file's "Workbook" (or "Book") stream, already read.
std::unique_ptr<SheetSource> OpenXls(const std::filesystem::path& file, std::vector<unsigned char> workbookStream);

// Sheet-size limits of the two formats.
inline constexpr std::uint32_t kXlsxMaxRows = 1048576;
inline constexpr std::uint32_t kXlsxMaxColumns = 16384;
inline constexpr std::uint32_t kXlsMaxRows = 65536;
inline constexpr std::uint32_t kXlsMaxColumns = 256;

}  // namespace quorvix

// The .xls reader. FreeXL reads the cells; what it does not tell is read from the BIFF
// records directly (BiffRecords.h): the active tab, encryption, truth and error values,
// and formula results. FreeXL hands dates over as text ("2024-03-01 10:30:00"), which is
// turned back into a date-time here.
#include <freexl.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_map>

#include "Tools/DateTime.h"
#include "import/BiffRecords.h"
#include "import/CompoundFile.h"
#include "import/SheetSource.h"
#include "import/WorkbookErrors.h"

namespace quorvix {
namespace {

// Owns a FreeXL handle, which must be closed even after a failed open.
class FreeXlHandle {
public:
  FreeXlHandle() = default;
  ~FreeXlHandle() {
    if (handle_ != nullptr) freexl_close(handle_);
  }
  FreeXlHandle(const FreeXlHandle&) = delete;
  FreeXlHandle& operator=(const FreeXlHandle&) = delete;

  const void** Out() noexcept { return &handle_; }
  const void* Get() const noexcept { return handle_; }

private:
  const void* handle_ = nullptr;
};

std::string FreeXlProblem(int code) {
  switch (code) {
    case FREEXL_FILE_NOT_FOUND: return "el archivo no existe";
    case FREEXL_INSUFFICIENT_MEMORY:
      return "la hoja es demasiado grande para leerla (FreeXL lee hojas de hasta 256 MB)";
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return "el archivo .xls tiene textos en una codificación que no se puede leer";
    default: return "el archivo .xls está dañado (FreeXL: error " + std::to_string(code) + ")";
  }
}

int Digits(std::string_view text, std::size_t at, std::size_t length, bool& ok) {
  int value = 0;
  if (at + length > text.size()) {
    ok = false;
    return 0;
  }
  auto result = std::from_chars(text.data() + at, text.data() + at + length, value);
  ok = ok && result.ec == std::errc() && result.ptr == text.data() + at + length;
  return value;
}

// FreeXL's date texts: "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" and "HH:MM:SS" (a time of
// day alone, on day zero).
std::optional<double> FreeXlDate(std::string_view text, int type) {
  bool ok = true;
  CivilDateTime civil;
  std::size_t timeAt = 0;
  if (type != FREEXL_CELL_TIME) {
    civil.year = Digits(text, 0, 4, ok);
    civil.month = Digits(text, 5, 2, ok);
    civil.day = Digits(text, 8, 2, ok);
    timeAt = 11;
  }
  int extraDays = 0;
  if (type != FREEXL_CELL_DATE) {
    civil.hour = Digits(text, timeAt, 2, ok);
    civil.minute = Digits(text, timeAt + 3, 2, ok);
    civil.second = Digits(text, timeAt + 6, 2, ok);
    if (civil.hour == 24) {  // FreeXL rounds 23:59:59.6 up without carrying the day
      civil.hour = 0;
      extraDays = 1;
    }
  }
  if (!ok) return std::nullopt;
  // FreeXL counts 1900 as a leap year, as the serial numbers do; its 29 February is the
  // serial 60 that falls on 1 March here.
  if (civil.year == 1900 && civil.month == 2 && civil.day == 29) {
    civil.month = 3;
    civil.day = 1;
  }
  std::optional<double> date = FromCivil(civil);
  if (!date) return std::nullopt;
  return *date + extraDays;
}

class XlsSource : public SheetSource {
public:
  XlsSource(const std::filesystem::path& file, std::vector<unsigned char> stream)
      : file_(file), stream_(std::move(stream)) {
    try {
      globals_ = ReadBiffGlobals(stream_);
    } catch (const BiffDamage& damage) {
      Damaged(damage.what());
    }
    if (globals_.encrypted) throw WorkbookError(file_, "el libro está protegido con contraseña (cifrado)");
    if (globals_.sheets.empty()) throw WorkbookError(file_, "el libro no tiene hojas");
    for (const auto& sheet : globals_.sheets) names_.push_back(sheet.name);
    active_ = globals_.activeTab < globals_.sheets.size() ? globals_.activeTab : 0;
  }

  const std::vector<std::string>& SheetNames() const override { return names_; }
  std::size_t ActiveIndex() const override { return active_; }

  Worksheet ReadSheet(std::size_t index, const TextForms& forms) override {
    const BiffGlobals::Sheet& sheet = globals_.sheets.at(index);
    if (sheet.kind != 0)
      throw WorkbookError(file_, "la hoja \"" + sheet.name + "\" no es una hoja de cálculo (es un gráfico u otra clase de hoja)");

    BiffSheetScan scan;
    try {
      if (stream_.empty()) stream_ = ReadWorkbookStream(file_);
      scan = ScanBiffSheet(stream_, globals_, index);
    } catch (const BiffDamage& damage) {
      Damaged(damage.what());
    } catch (const CompoundFileDamage& damage) {
      Damaged(damage.what());
    }
    // The stream is not needed any more, and FreeXL is about to read the file whole.
    std::vector<unsigned char>().swap(stream_);
    CheckSize(sheet.name, scan.rows, scan.columns);
    std::sort(scan.cells.begin(), scan.cells.end(), [](const BiffCell& a, const BiffCell& b) {
      return a.row < b.row || (a.row == b.row && a.column < b.column);
    });

    SheetCells cells = ReadCells(sheet.name, index, scan);
    return Worksheet(sheet.name, std::move(cells), forms);
  }

private:
  // Copies the cells out of FreeXL, whose handle (and its copy of the whole workbook) is
  // gone before the caller orders them.
  SheetCells ReadCells(const std::string& name, std::size_t index, const BiffSheetScan& scan) const {
    FreeXlHandle handle;
    int rc = freexl_open(file_.c_str(), handle.Out());
    if (rc != FREEXL_OK) throw WorkbookError(file_, FreeXlProblem(rc));
    rc = freexl_select_active_worksheet(handle.Get(), static_cast<unsigned short>(index));
    if (rc != FREEXL_OK) throw WorkbookError(file_, FreeXlProblem(rc));
    unsigned int rows = 0;
    unsigned short columns = 0;
    rc = freexl_worksheet_dimensions(handle.Get(), &rows, &columns);
    if (rc != FREEXL_OK) throw WorkbookError(file_, FreeXlProblem(rc));
    CheckSize(name, rows, columns);

    SheetCells cells;
    // FreeXL hands out each shared string at one address: keep each once.
    std::unordered_map<const char*, SheetCells::TextSlice> shared;
    auto patch = scan.cells.begin();
    // Both lists run in row order, so merging them keeps the cells ordered; a value read
    // from the records replaces what FreeXL says of the same cell.
    auto flushPatchesBefore = [&](std::uint32_t row, std::uint32_t column) {
      while (patch != scan.cells.end() && (patch->row < row || (patch->row == row && patch->column < column))) {
        cells.Add(patch->row + 1, patch->column + 1, patch->value);
        ++patch;
      }
    };
    for (unsigned int row = 0; row < rows; ++row) {
      for (unsigned short column = 0; column < columns; ++column) {
        flushPatchesBefore(row, column);
        if (patch != scan.cells.end() && patch->row == row && patch->column == column) continue;
        FreeXL_CellValue value;
        if (freexl_get_cell_value(handle.Get(), row, column, &value) != FREEXL_OK) continue;
        if (value.type == FREEXL_CELL_SST_TEXT && value.value.text_value != nullptr) {
          auto [it, added] = shared.try_emplace(value.value.text_value);
          if (added) it->second = cells.AddText(row + 1, column + 1u, value.value.text_value);
          else cells.AddRepeatedText(row + 1, column + 1u, it->second);
          continue;
        }
        AddFreeXlCell(cells, row + 1, column + 1u, value);
      }
    }
    flushPatchesBefore(kXlsMaxRows, kXlsMaxColumns);
    return cells;
  }

  [[noreturn]] void Damaged(const std::string& what) const {
    throw WorkbookError(file_, "el archivo .xls está dañado (" + what + ")");
  }

  void CheckSize(const std::string& name, std::uint64_t rows, std::uint64_t columns) const {
    if (rows <= kXlsMaxRows && columns <= kXlsMaxColumns) return;
    std::string where = rows > kXlsMaxRows ? "fila " + std::to_string(rows) : "columna " + std::to_string(columns);
    throw WorkbookError(file_, "la hoja \"" + name + "\" es más grande de lo que admite el formato (" + where +
                                   "; como mucho " + std::to_string(kXlsMaxRows) + " filas y " +
                                   std::to_string(kXlsMaxColumns) + " columnas)");
  }

  static void AddFreeXlCell(SheetCells& cells, std::uint32_t row, std::uint32_t column, const FreeXL_CellValue& value) {
    switch (value.type) {
      case FREEXL_CELL_INT: cells.AddNumber(row, column, value.value.int_value); break;
      case FREEXL_CELL_DOUBLE: cells.AddNumber(row, column, value.value.double_value); break;
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT:
        if (value.value.text_value != nullptr) cells.AddText(row, column, value.value.text_value);
        break;
      case FREEXL_CELL_DATE:
      case FREEXL_CELL_DATETIME:
      case FREEXL_CELL_TIME: {
        if (value.value.text_value == nullptr) break;
        if (std::optional<double> date = FreeXlDate(value.value.text_value, value.type))
          cells.AddDate(row, column, *date);
        else
          cells.AddText(row, column, value.value.text_value);
        break;
      }
      default: break;
    }
  }

  static std::vector<unsigned char> ReadWorkbookStream(const std::filesystem::path& file) {
    CompoundFile compound(file);
    auto stream = compound.ReadStream("Workbook");
    if (!stream) stream = compound.ReadStream("Book");
    if (!stream) throw CompoundFileDamage("falta el flujo del libro");
    return std::move(*stream);
  }

  std::filesystem::path file_;
  std::vector<unsigned char> stream_;
  BiffGlobals globals_;
  std::vector<std::string> names_;
  std::size_t active_ = 0;
};

}  // namespace

std::unique_ptr<SheetSource> OpenXls(const std::filesystem::path& file, std::vector<unsigned char> workbookStream) {
  return std::make_unique<XlsSource>(file, std::move(workbookStream));
}

}  // namespace quorvix

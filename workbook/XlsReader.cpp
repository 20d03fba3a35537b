// The .xls reader: the compound file's workbook stream read as BIFF records
// (BiffRecords.h), its globals once, then the records of the sheet asked for.
#include "Tools/DateTime.h"
#include "workbook/BiffRecords.h"
#include "workbook/CompoundFile.h"
#include "workbook/SheetSource.h"
#include "workbook/WorkbookErrors.h"

namespace quorvix {
namespace {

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

  Worksheet ReadSheet(std::size_t index, const TextForms& forms, std::uint32_t lastRow) override {
    const BiffGlobals::Sheet& sheet = globals_.sheets.at(index);
    if (sheet.kind != 0)
      throw WorkbookError(
          file_, "la hoja \"" + sheet.name + "\" no es una hoja de cálculo (es un gráfico u otra clase de hoja)");

    BiffSheet read;
    try {
      if (stream_.empty()) stream_ = ReadWorkbookStream(file_);
      read = ReadBiffSheet(stream_, globals_, index, lastRow);
    } catch (const BiffDamage& damage) {
      Damaged(damage.what());
    } catch (const CompoundFileDamage& damage) {
      Damaged(damage.what());
    }
    // The stream is read again should another sheet be asked for.
    std::vector<unsigned char>().swap(stream_);
    CheckSize(sheet.name, read.rows, read.columns);
    return Worksheet(sheet.name, std::move(read.cells), forms, read.whole);
  }

private:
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

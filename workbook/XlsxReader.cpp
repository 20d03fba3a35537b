// The .xlsx reader: a zip package of XML parts, each streamed through expat. The
// workbook part gives the sheets, the active tab and the date system; the styles part
// tells which cell formats show dates; the shared strings are read once into a buffer
// that the sheets' cells point into (XlsxParts.h), all of them before a whole sheet, only
// those its first rows name before a sheet read down to a row. The sheet itself is read
// here.
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "Tools/CellAddress.h"
#include "Tools/DateTime.h"
#include "workbook/DateSerial.h"
#include "workbook/SheetSource.h"
#include "workbook/WorkbookErrors.h"
#include "workbook/XlsxParts.h"
#include "workbook/XmlReader.h"
#include "workbook/ZipArchive.h"

namespace quorvix {
namespace {

using xlsx::AppendDecoded;
using xlsx::EndsWith;
using xlsx::OutOfProportion;
using xlsx::ParseWhole;
using xlsx::Relationship;
using xlsx::RelationshipsHandler;
using xlsx::RelationshipsPart;
using xlsx::SharedStrings;
using xlsx::SharedStringsHandler;
using xlsx::SheetEntry;
using xlsx::StylesHandler;
using xlsx::Trim;
using xlsx::WorkbookHandler;

// ISO 8601 date-time of a cell typed "d": 2024-03-01, 2024-03-01T10:30:00(.5)(Z).
std::optional<double> ParseIsoDate(std::string_view text) {
  text = Trim(text);
  CivilDateTime civil;
  auto number = [&text](std::size_t at, std::size_t length, int& value) {
    if (at + length > text.size()) return false;
    auto result = std::from_chars(text.data() + at, text.data() + at + length, value);
    return result.ec == std::errc() && result.ptr == text.data() + at + length;
  };
  if (!number(0, 4, civil.year) || text.size() < 10 || text[4] != '-' || !number(5, 2, civil.month) || text[7] != '-' ||
      !number(8, 2, civil.day))
    return std::nullopt;
  double fraction = 0;
  if (text.size() > 10) {
    if ((text[10] != 'T' && text[10] != ' ') || !number(11, 2, civil.hour) || text.size() < 16 || text[13] != ':' ||
        !number(14, 2, civil.minute))
      return std::nullopt;
    if (text.size() >= 19 && text[16] == ':' && !number(17, 2, civil.second)) return std::nullopt;
    if (text.size() > 19 && text[19] == '.') {
      double scale = 0.1;
      for (std::size_t i = 20; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
        fraction += (text[i] - '0') * scale;
    }
  }
  std::optional<double> date = FromCivil(civil);
  if (!date) return std::nullopt;
  return *date + fraction / 86400.0;
}

// Raised by the sheet's handler at the first row below the last one asked for.
struct BelowLastRow {};

// A cell whose text is a shared string not read yet.
struct SharedCell {
  std::uint32_t row;
  std::uint32_t column;
  std::size_t index;
};

class SheetHandler : public XmlHandler {
public:
  SheetHandler(const std::filesystem::path& file, const std::string& part, const std::string& sheetName,
               const SharedStrings& strings, const std::vector<bool>& dateStyles, DateSystem dates, SheetCells& cells,
               std::size_t memoryLimit, std::uint32_t lastRow, std::vector<SharedCell>* unread)
      : file_(file),
        part_(part),
        sheetName_(sheetName),
        strings_(strings),
        dateStyles_(dateStyles),
        dates_(dates),
        cells_(cells),
        memoryLimit_(memoryLimit),
        lastRow_(lastRow),
        unread_(unread) {}

  void StartElement(std::string_view name, const char** attributes) override {
    if (name == "c") {
      StartCell(attributes);
    } else if (name == "v") {
      collecting_ = inCell_;
    } else if (name == "t") {
      collecting_ = inInline_ && phonetic_ == 0;
    } else if (name == "is") {
      inInline_ = inCell_;
    } else if (name == "rPh") {
      ++phonetic_;
    } else if (name == "row") {
      StartRow(attributes);
    }
  }

  void EndElement(std::string_view name) override {
    if (name == "c") {
      if (inCell_) Commit();
      inCell_ = false;
    } else if (name == "v") {
      if (collecting_) hasValue_ = true;
      collecting_ = false;
    } else if (name == "t") {
      collecting_ = false;
    } else if (name == "is") {
      if (inInline_) hasValue_ = true;
      inInline_ = false;
    } else if (name == "rPh") {
      --phonetic_;
    }
  }

  void Characters(std::string_view text) override {
    if (!collecting_) return;
    value_.append(text);
    // Seven bytes of XML ("_xHHHH_") at most for each character it decodes to.
    if (value_.size() > 7 * kMaxCellTextChars) TooLong();
  }

private:
  enum class Type { Number, Shared, Inline, Formula, Boolean, Error, IsoDate };

  [[noreturn]] void Damaged(const std::string& what) const {
    throw WorkbookError(file_, "el archivo .xlsx está dañado: " + what + " en " + part_);
  }
  [[noreturn]] void TooLong() const {
    throw CellTextTooLong("la celda " + ColumnLetters(static_cast<int>(cellColumn_)) + std::to_string(cellRow_) +
                          " tiene un texto de más de " + std::to_string(kMaxCellTextChars) +
                          " caracteres, lo más que cabe en una celda");
  }

  [[noreturn]] void TooLarge(const std::string& where) const {
    throw WorkbookError(file_, "la hoja \"" + sheetName_ + "\" es más grande de lo que admite el formato (" + where +
                                   "; como mucho " + std::to_string(kXlsxMaxRows) + " filas y " +
                                   std::to_string(kXlsxMaxColumns) + " columnas)");
  }

  void StartRow(const char** attributes) {
    std::uint64_t next = std::uint64_t{row_} + 1;
    if (const char* r = Attribute(attributes, "r")) {
      if (!ParseWhole(std::string_view(r), next) || next == 0)
        Damaged("número de fila no válido \"" + std::string(r) + "\"");
    }
    if (next > kXlsxMaxRows) TooLarge("fila " + std::to_string(next));
    // Rows come in order: the rest of the part is below the last row asked for.
    if (next > lastRow_) throw BelowLastRow{};
    row_ = static_cast<std::uint32_t>(next);
    nextColumn_ = 1;
  }

  // Digits only, as cell styles and shared string indexes are written; false otherwise.
  static bool ReadIndex(const char* text, std::size_t& value) {
    value = 0;
    if (*text == '\0') return false;
    for (; *text != '\0'; ++text) {
      if (*text < '0' || *text > '9' || value > (std::size_t{1} << 40)) return false;
      value = value * 10 + static_cast<std::size_t>(*text - '0');
    }
    return true;
  }

  void StartCell(const char** attributes) {
    inCell_ = true;
    hasValue_ = false;
    collecting_ = false;
    inInline_ = false;
    value_.clear();
    type_ = Type::Number;
    style_ = 0;
    std::uint32_t row = row_ == 0 ? 1 : row_;
    std::uint64_t column = nextColumn_;
    for (const char** a = attributes; a[0] != nullptr; a += 2) {
      std::string_view key = LocalName(static_cast<const char*>(a[0]));
      const char* value = a[1];
      if (key == "r") {
        std::uint32_t r = 0, c = 0;
        if (!ParseCellReference(value, r, c)) Damaged("referencia de celda no válida \"" + std::string(value) + "\"");
        if (r > kXlsxMaxRows || c > kXlsxMaxColumns) TooLarge("celda " + std::string(value));
        row = r;
        column = c;
      } else if (key == "s") {
        if (!ReadIndex(value, style_)) Damaged("estilo de celda no válido \"" + std::string(value) + "\"");
      } else if (key == "t") {
        std::string_view type(value);
        if (type == "s")
          type_ = Type::Shared;
        else if (type == "inlineStr")
          type_ = Type::Inline;
        else if (type == "str")
          type_ = Type::Formula;
        else if (type == "b")
          type_ = Type::Boolean;
        else if (type == "e")
          type_ = Type::Error;
        else if (type == "d")
          type_ = Type::IsoDate;
        else
          type_ = Type::Number;
      }
    }
    if (column > kXlsxMaxColumns) TooLarge("celda " + ColumnLetters(static_cast<int>(column)) + std::to_string(row));
    if (row > lastRow_) throw BelowLastRow{};
    cellRow_ = row;
    cellColumn_ = static_cast<std::uint32_t>(column);
    nextColumn_ = cellColumn_ + 1;
  }

  void Commit() {
    if (!hasValue_ || value_.empty()) return;  // a cell with a format or a formula but no value
    if (++committed_ % 4096 == 0 && cells_.MemoryBytes() > memoryLimit_) throw OutOfProportion{};
    switch (type_) {
      case Type::Shared: {
        std::size_t index = 0;
        if (!ReadIndex(value_.c_str(), index)) Damaged("texto compartido " + value_ + " inexistente");
        if (unread_ != nullptr) {
          unread_->push_back({cellRow_, cellColumn_, index});
          break;
        }
        if (index >= strings_.slices.size()) Damaged("texto compartido " + value_ + " inexistente");
        const auto& slice = strings_.slices[index];
        cells_.AddSharedText(cellRow_, cellColumn_, slice.first, slice.second);
        break;
      }
      case Type::Inline:
      case Type::Formula:
        decoded_.clear();
        AppendDecoded(decoded_, value_);
        if (CharacterCount(decoded_) > kMaxCellTextChars) TooLong();
        cells_.AddText(cellRow_, cellColumn_, decoded_);
        break;
      case Type::Boolean: {
        std::string_view v = Trim(value_);
        if (v != "0" && v != "1" && v != "true" && v != "false") Damaged("valor lógico no válido \"" + value_ + "\"");
        cells_.AddBoolean(cellRow_, cellColumn_, v == "1" || v == "true");
        break;
      }
      case Type::Error:
        cells_.AddError(cellRow_, cellColumn_, Trim(value_));
        break;
      case Type::IsoDate: {
        std::optional<double> date = ParseIsoDate(value_);
        if (!date) Damaged("fecha no válida \"" + value_ + "\"");
        cells_.AddDate(cellRow_, cellColumn_, *date);
        break;
      }
      case Type::Number: {
        std::string_view text = Trim(value_);
        if (text.empty()) return;
        double number = 0;
        auto result = std::from_chars(text.data(), text.data() + text.size(), number);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size())
          Damaged("número no válido \"" + value_ + "\"");
        if (style_ < dateStyles_.size() && dateStyles_[style_] && IsDateSerial(number))
          cells_.AddDate(cellRow_, cellColumn_, DateFromSerial(number, dates_));
        else
          cells_.AddNumber(cellRow_, cellColumn_, number);
        break;
      }
    }
  }

  const std::filesystem::path& file_;
  const std::string& part_;
  const std::string& sheetName_;
  const SharedStrings& strings_;
  const std::vector<bool>& dateStyles_;
  DateSystem dates_;
  SheetCells& cells_;
  std::size_t memoryLimit_;
  std::uint32_t lastRow_;
  // Where shared strings' cells go when the strings are read after the sheet; null when
  // they are read before.
  std::vector<SharedCell>* unread_;
  std::size_t committed_ = 0;

  std::uint32_t row_ = 0;
  std::uint32_t nextColumn_ = 1;
  bool inCell_ = false;
  bool inInline_ = false;
  bool collecting_ = false;
  bool hasValue_ = false;
  int phonetic_ = 0;
  Type type_ = Type::Number;
  std::size_t style_ = 0;
  std::uint32_t cellRow_ = 0;
  std::uint32_t cellColumn_ = 0;
  std::string value_;
  std::string decoded_;
};

class XlsxSource : public SheetSource {
public:
  enum class Reach { SheetList, Everything };

  explicit XlsxSource(const std::filesystem::path& file, Reach reach = Reach::Everything)
      : file_(file), zip_(OpenArchive(file)), memoryLimit_(MemoryLimit(file)) {
    std::string workbookPart = "xl/workbook.xml";
    if (auto root = ReadRelationships("_rels/.rels", "")) {
      for (const auto& [id, relationship] : *root)
        if (EndsWith(relationship.type, "/officeDocument")) workbookPart = relationship.target;
    }
    if (!zip_.Locate(workbookPart)) throw WorkbookError(file_, kNotAWorkbook);

    WorkbookHandler workbook;
    Parse(workbookPart, workbook);
    if (!workbook.isWorkbook) throw WorkbookError(file_, kNotAWorkbook);
    dates_ = workbook.dates1904 ? DateSystem::Base1904 : DateSystem::Base1900;
    sheets_ = std::move(workbook.sheets);
    if (sheets_.empty()) throw WorkbookError(file_, "el libro no tiene hojas");
    active_ = workbook.activeTab < sheets_.size() ? workbook.activeTab : 0;
    if (reach == Reach::SheetList) return;

    std::string relationshipsPart = RelationshipsPart(workbookPart);
    auto relationships = ReadRelationships(relationshipsPart, workbookPart);
    if (!relationships) Damaged("falta la parte " + relationshipsPart);
    for (SheetEntry& sheet : sheets_) {
      auto it = relationships->find(sheet.relationshipId);
      if (it == relationships->end()) continue;
      sheet.part = it->second.target;
      sheet.worksheet = EndsWith(it->second.type, "/worksheet");
    }
    for (const auto& [id, relationship] : *relationships) {
      if (EndsWith(relationship.type, "/styles") && zip_.Locate(relationship.target)) {
        StylesHandler styles;
        Parse(relationship.target, styles);
        dateStyles_ = styles.DateStyles();
      } else if (EndsWith(relationship.type, "/sharedStrings") && zip_.Locate(relationship.target)) {
        stringsPart_ = relationship.target;
      }
    }
    for (const SheetEntry& sheet : sheets_) names_.push_back(sheet.name);
  }

  const std::vector<std::string>& SheetNames() const override { return names_; }
  std::size_t ActiveIndex() const override { return active_; }

  Worksheet ReadSheet(std::size_t index, const TextForms& forms, std::uint32_t lastRow) override {
    const SheetEntry& sheet = sheets_.at(index);
    if (sheet.part.empty()) Damaged("la hoja \"" + sheet.name + "\" no tiene contenido");
    if (!sheet.worksheet)
      throw WorkbookError(
          file_, "la hoja \"" + sheet.name + "\" no es una hoja de cálculo (es un gráfico u otra clase de hoja)");
    auto entry = zip_.Locate(sheet.part);
    if (!entry) Damaged("falta la parte " + sheet.part);
    // A whole sheet's cells take their shared strings as they come; the first rows of one
    // read the strings they name once they are known, the rest of the strings left unread.
    const bool top = lastRow != kEveryRow;
    if (!top) ReadStrings(static_cast<std::size_t>(-1));
    std::vector<SharedCell> unread;
    SheetCells cells(strings_.text);
    const std::size_t strings = xlsx::MemoryBytes(strings_);
    SheetHandler handler(file_, sheet.part, sheet.name, strings_, dateStyles_, dates_, cells,
                         memoryLimit_ > strings ? memoryLimit_ - strings : 0, lastRow, top ? &unread : nullptr);
    bool whole = true;
    try {
      Parse(sheet.part, handler);
    } catch (const BelowLastRow&) {
      whole = false;
    }
    std::size_t wanted = 0;
    for (const SharedCell& cell : unread) wanted = std::max(wanted, cell.index + 1);
    ReadStrings(wanted);
    for (const SharedCell& cell : unread) {
      if (cell.index >= strings_.slices.size())
        Damaged("texto compartido " + std::to_string(cell.index) + " inexistente en " + sheet.part);
      const auto& slice = strings_.slices[cell.index];
      cells.AddSharedText(cell.row, cell.column, slice.first, slice.second);
    }
    return Worksheet(sheet.name, std::move(cells), forms, whole);
  }

private:
  static constexpr const char* kNotAWorkbook = "no es un libro de Excel (.xls o .xlsx)";
  // What a workbook's cells and texts may take in memory: this many times the file's size
  // beyond the first ZipEntry::kFreeInflation bytes. Real workbooks take a few times their
  // size; a package built to inflate (a zip bomb) is refused before it takes much more.
  static constexpr std::uintmax_t kMaxMemoryRatio = 10;

  static std::size_t MemoryLimit(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return static_cast<std::size_t>(ZipEntry::kFreeInflation + (error ? 0 : size) * kMaxMemoryRatio);
  }

  static ZipArchive OpenArchive(const std::filesystem::path& file) {
    try {
      return ZipArchive(file);
    } catch (const ZipFailure& failure) {
      switch (failure.Code()) {
        case ZIP_ER_NOENT:
          throw WorkbookError(file, "el archivo no existe");
        case ZIP_ER_OPEN:
          throw WorkbookError(file, std::string("no se puede abrir el archivo (") + failure.what() + ")");
        case ZIP_ER_MEMORY:
          throw std::bad_alloc();
        default:
          throw WorkbookError(file, std::string("el archivo .xlsx está dañado (") + failure.what() + ")");
      }
    }
  }

  [[noreturn]] void Damaged(const std::string& what) const {
    throw WorkbookError(file_, "el archivo .xlsx está dañado: " + what);
  }

  void Parse(const std::string& part, XmlHandler& handler) {
    auto index = zip_.Locate(part);
    if (!index) Damaged("falta la parte " + part);
    try {
      ZipEntry entry = zip_.Open(*index);
      ParseXml(entry, handler);
    } catch (const ZipFailure& failure) {
      if (failure.Code() == ZIP_ER_MEMORY) throw std::bad_alloc();
      Damaged("no se puede leer " + part + " (" + failure.what() + ")");
    } catch (const XmlFailure& failure) {
      Damaged("XML no válido en " + part + " (" + failure.what() + ")");
    } catch (const OutOfProportion&) {
      throw WorkbookError(file_, "no se puede leer " + part + ": sus datos ocuparían en memoria más de " +
                                     std::to_string(kMaxMemoryRatio) + " veces lo que ocupa el archivo");
    }
  }

  // Reads the shared strings up to the number wanted, after those read before; the
  // strings already held stay where they are, for the sheets that use them.
  void ReadStrings(std::size_t wanted) {
    if (!stringsPart_ || stringsWhole_ || strings_.slices.size() >= wanted) return;
    SharedStringsHandler handler(strings_, memoryLimit_, strings_.slices.size(), wanted);
    try {
      Parse(*stringsPart_, handler);
      stringsWhole_ = true;
      strings_.text->shrink_to_fit();
    } catch (const xlsx::EnoughStrings&) {
      // The rest of the part is not needed.
    }
  }

  std::optional<std::map<std::string, Relationship>> ReadRelationships(const std::string& part,
                                                                       const std::string& source) {
    if (!zip_.Locate(part)) return std::nullopt;
    RelationshipsHandler handler(source);
    Parse(part, handler);
    return std::move(handler.byId);
  }

  std::filesystem::path file_;
  ZipArchive zip_;
  std::vector<SheetEntry> sheets_;
  std::vector<std::string> names_;
  std::size_t active_ = 0;
  DateSystem dates_ = DateSystem::Base1900;
  std::vector<bool> dateStyles_;
  SharedStrings strings_;
  std::optional<std::string> stringsPart_;
  bool stringsWhole_ = false;
  std::size_t memoryLimit_;
};

}  // namespace

std::unique_ptr<SheetSource> OpenXlsx(const std::filesystem::path& file) { return std::make_unique<XlsxSource>(file); }

void CheckXlsx(const std::filesystem::path& file) { XlsxSource(file, XlsxSource::Reach::SheetList); }

}  // namespace quorvix

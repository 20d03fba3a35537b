/*
 * Turns the record stream of an .xls workbook into its global settings and the cells of one sheet.
 * ReadBiffGlobals must run first: it walks the opening block of records up to its EOF and collects
 * what cells refer to by number, such as date formats and shared strings. ReadBiffSheet then jumps
 * to a sheet's offset and resolves each cell record against those globals. Both move through the
 * stream with a RecordReader, which long texts share so that the CONTINUE records they use up are
 * not met again. Records that do not hold together raise BiffDamage.
 */
#include "workbook/BiffRecords.h"

#include <iconv.h>

#include <bit>
#include <cstring>
#include <map>

#include "Tools/TextCodec.h"
#include "workbook/LittleEndian.h"
#include "workbook/NumberFormats.h"
#include "workbook/SheetSource.h"
#include "workbook/WorkbookErrors.h"

namespace quorvix {
namespace {

// BIFF numbers are little-endian IEEE doubles, copied as they are.
static_assert(std::endian::native == std::endian::little);

constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kMulBlank = 0x00BE;
constexpr std::uint16_t kRString = 0x00D6;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kBlank = 0x0201;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kBof = 0x0809;

// A record that gives a cell a value; its first two bytes are the cell's row.
bool IsCellRecord(std::uint16_t type) {
  // Blank records are left out, so formatted but empty cells below the last wanted row do not make
  // a sheet count as cut short. STRING is left out because it carries no row.
  switch (type) {
    case kLabelSst:
    case kLabel:
    case kRString:
    case kNumber:
    case kRk:
    case kMulRk:
    case kBoolErr:
    case kFormula:
      return true;
    default:
      return false;
  }
}

// The data is a view into the stream, not a copy, so a record is usable only while the stream's
// bytes live.
struct Record {
  std::uint16_t type = 0;
  std::span<const unsigned char> data;
};

// An RK number: a 30-bit signed integer or the top 30 bits of a double, over 100 when
// its lowest bit says so.
double RkNumber(std::uint32_t rk) {
  double value = 0;
  // Bit 1 marks an integer. The signed shift drops both flag bits and keeps the sign: 0xC0E7 has
  // both flags set, gives 12345 after the shift and 123.45 after the division.
  if ((rk & 2) != 0) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    // The flag bits are cleared before the rest becomes the upper half of a double whose lower
    // half is zero. So 0x3FF00000 is 1.0, and 0x3FF00001 is 0.01.
    const std::uint64_t bits = std::uint64_t{rk & 0xFFFFFFFCu} << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 1) != 0 ? value / 100 : value;
}

// A cursor over records, each a two-byte type, a two-byte length and that many bytes of data. The
// position moves only after a whole record has been checked, so it stays on a record boundary.
class RecordReader {
public:
  RecordReader(std::span<const unsigned char> stream, std::size_t position) : stream_(stream), position_(position) {}

  bool Next(Record& record) {
    // Fewer than four bytes left is a plain end, and the callers decide whether it came too early.
    // A header whose data runs past the stream is damage: at position 4 of 10 bytes, a length of 3
    // would need 11.
    if (position_ + 4 > stream_.size()) return false;
    std::uint16_t type = U16(&stream_[position_]);
    std::uint16_t length = U16(&stream_[position_ + 2]);
    if (position_ + 4 + length > stream_.size()) throw BiffDamage("un registro sale del flujo del libro");
    record.type = type;
    record.data = stream_.subspan(position_ + 4, length);
    position_ += 4 + std::size_t{length};
    return true;
  }

  // The record after the current one, without moving on.
  bool Peek(Record& record) const {
    // The copy moves on in place of this reader. Peek can therefore throw BiffDamage just as Next
    // does.
    RecordReader copy = *this;
    return copy.Next(record);
  }

private:
  std::span<const unsigned char> stream_;
  std::size_t position_;
};

// BIFF8 format codes are Unicode; only their ASCII letters matter for telling dates.
std::string FormatCode(const Record& record, int version) {
  std::string code;
  const auto& d = record.data;
  // BIFF8 has a two-byte count at 2, flags at 4 and text from 5. BIFF5 has a one-byte count at 2
  // and text from 3. In both, a text cut short yields the characters present instead of an error.
  if (version == 8) {
    if (d.size() < 5) return code;
    std::size_t count = U16(&d[2]);
    bool wide = (d[4] & 0x01) != 0;
    for (std::size_t i = 0, at = 5; i < count && at + (wide ? 2 : 1) <= d.size(); ++i, at += wide ? 2 : 1) {
      std::uint16_t unit = wide ? U16(&d[at]) : d[at];
      // Anything beyond ASCII becomes '?', so it cannot pass for a date letter.
      code.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
  } else {
    if (d.size() < 3) return code;
    std::size_t count = d[2];
    for (std::size_t i = 0; i < count && 3 + i < d.size(); ++i)
      code.push_back(d[3 + i] < 0x80 ? static_cast<char>(d[3 + i]) : '?');
  }
  return code;
}

std::string SheetName(const Record& record, int version) {
  const auto& d = record.data;
  std::string name;
  // The first six bytes are the offset, the visibility and the kind, and byte 6 is the name's
  // length. A record without that byte gives an empty name.
  if (d.size() < 7) return name;
  std::size_t count = d[6];
  bool wide = version == 8 && d.size() > 7 && (d[7] & 0x01) != 0;
  // BIFF8 puts a flags byte before the characters, so they start one byte later. BIFF5 names are
  // taken byte by byte as Latin-1, without the workbook's code page.
  std::size_t at = version == 8 ? 8 : 7;
  std::u16string units;
  for (std::size_t i = 0; i < count && at + (wide ? 2 : 1) <= d.size(); ++i, at += wide ? 2 : 1)
    units.push_back(wide ? U16(&d[at]) : d[at]);
  return Utf16ToUtf8(units);
}

// A record's data followed by that of the CONTINUE records after it, read as one run of
// bytes; a text's characters that run on into a CONTINUE record start there again with a
// byte of their own that says whether they are one or two bytes wide.
class ContinuedData {
public:
  // The reader must stand just after the record that holds the first bytes. It is kept by
  // reference, so the caller's loop resumes after the last CONTINUE record used.
  ContinuedData(std::span<const unsigned char> first, RecordReader& reader) : reader_(reader), chunk_(first) {}

  // Asking may already move on to the next CONTINUE record, which is why this is not const.
  bool AtEnd() { return at_ >= chunk_.size() && !NextChunk(); }
  std::uint8_t Byte() {
    Need(1);
    return chunk_[at_++];
  }
  std::uint16_t Word() {
    // Reading byte by byte lets a word straddle two records. The low byte has its own statement
    // because the operands of | have no fixed order: 0x34 then 0x12 must give 0x1234.
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }
  std::uint32_t DoubleWord() {
    const std::uint32_t low = Word();
    return low | (std::uint32_t{Word()} << 16);
  }
  void Skip(std::size_t count) {
    // The skipped bytes may span several records. Unlike characters, they do not restart with a
    // width byte in a CONTINUE record, so none is taken out here.
    while (count > 0) {
      Need(1);
      const std::size_t step = std::min(count, chunk_.size() - at_);
      at_ += step;
      count -= step;
    }
  }
  void Characters(std::size_t count, bool wide, std::u16string& out) {
    while (count > 0) {
      // The width can change halfway. For five characters with three narrow ones in this chunk,
      // the next chunk gives one width byte and then the last two characters, perhaps wide. The
      // test comes before each character, so a text ending exactly with its chunk does not touch
      // the next one.
      if (at_ >= chunk_.size()) {
        if (!NextChunk()) throw BiffDamage("un texto sale de su registro");
        // NextChunk returns true only for a chunk with data, so this byte exists. The loop then
        // starts over, since the chunk may hold nothing more.
        wide = (chunk_[at_++] & 0x01) != 0;
        continue;
      }
      if (wide && at_ + 2 > chunk_.size()) throw BiffDamage("un carácter queda partido entre dos registros");
      out.push_back(wide ? U16(&chunk_[at_]) : chunk_[at_]);
      at_ += wide ? 2 : 1;
      --count;
    }
  }

private:
  // Ensures one readable byte, moving on to the next chunk when this one is used up. Callers ask
  // again for each byte or step.
  void Need(std::size_t) {
    if (at_ >= chunk_.size() && !NextChunk()) throw BiffDamage("un registro de texto está truncado");
  }
  bool NextChunk() {
    Record next;
    // Peeking first leaves the first record that is not a CONTINUE unread for the caller's loop.
    // Empty CONTINUE records are passed over, so a chunk taken here has at least one byte.
    while (reader_.Peek(next) && next.type == kContinue) {
      reader_.Next(next);
      if (next.data.empty()) continue;
      chunk_ = next.data;
      at_ = 0;
      return true;
    }
    return false;
  }

  RecordReader& reader_;
  std::span<const unsigned char> chunk_;
  std::size_t at_ = 0;
};

// BIFF5 texts are bytes in the workbook's code page.
class CodePageText {
public:
  explicit CodePageText(int codePage) {
    // For example, 1252 becomes "CP1252". If iconv does not know the name, the converter holds -1,
    // and each text falls back to Latin-1.
    const std::string name = codePage == 10000 ? "MACINTOSH" : "CP" + std::to_string(codePage);
    converter_ = iconv_open("UTF-8", name.c_str());
  }
  ~CodePageText() {
    if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
  }
  // The descriptor is closed once by its owner, and a copy would close it again.
  CodePageText(const CodePageText&) = delete;
  CodePageText& operator=(const CodePageText&) = delete;

  std::string operator()(std::span<const unsigned char> bytes) const {
    std::string out;
    if (converter_ != reinterpret_cast<iconv_t>(-1)) {
      std::string in(bytes.begin(), bytes.end());
      // UTF-8 needs at most four bytes for a character, so 3 input bytes get 16 bytes of room. The
      // unused part is cut off after the conversion.
      out.resize(in.size() * 4 + 4);
      char* source = in.data();
      std::size_t left = in.size();
      char* target = out.data();
      std::size_t room = out.size();
      // Puts the shared descriptor back in its initial state, so an earlier text that failed
      // halfway does not affect this one.
      iconv(converter_, nullptr, nullptr, nullptr, nullptr);
      if (iconv(converter_, &source, &left, &target, &room) != static_cast<std::size_t>(-1)) {
        out.resize(out.size() - room);
        return out;
      }
      // Drops what was converted before the failure, so that the fallback starts from the first
      // byte again.
      out.clear();
    }
    // A code page this system cannot convert: the bytes as Latin-1.
    for (unsigned char byte : bytes) AppendUtf8(out, byte);
    return out;
  }

private:
  iconv_t converter_;
};

// A BIFF8 text: its character count (one or two bytes), flags, rich-text runs and
// phonetic data, which are skipped.
std::string UnicodeText(ContinuedData& data, bool shortCount) {
  const std::size_t count = shortCount ? data.Byte() : data.Word();
  // Checked before any character is read, so a damaged count cannot make the text grow past what a
  // cell holds.
  if (count > kMaxCellTextChars) {
    throw BiffDamage("un texto de " + std::to_string(count) + " caracteres, más de lo que cabe en una celda");
  }
  const std::uint8_t flags = data.Byte();
  // The sizes of the runs and the phonetic data stand before the characters, but the data itself
  // comes after them. Both sizes must be read here, in this order, for the characters to start at
  // the right byte.
  const std::size_t runs = (flags & 0x08) != 0 ? data.Word() : 0;
  const std::size_t phonetic = (flags & 0x04) != 0 ? data.DoubleWord() : 0;
  std::u16string units;
  data.Characters(count, (flags & 0x01) != 0, units);
  // Each run takes four bytes. In the shared strings the next text starts right after this data,
  // so leaving it unread would shift all those that follow.
  data.Skip(runs * 4);
  data.Skip(phonetic);
  return Utf16ToUtf8(units);
}

// The text of a LABEL, RSTRING or STRING record from the given offset on.
std::string CellText(const Record& record, RecordReader& reader, std::size_t at, const BiffGlobals& globals,
                     const CodePageText& codePage) {
  const auto& d = record.data;
  // The offset is 6 after a cell's row, column and format, and 0 in a STRING record, which has no
  // cell. Two bytes of count must follow it.
  if (d.size() < at + 2) throw BiffDamage("un registro de texto está truncado");
  if (globals.version != 8) {
    // A BIFF5 text stays within its own record: a count beyond the data is cut to the bytes
    // present, and CONTINUE records are not looked at.
    const std::size_t count = std::min<std::size_t>(U16(&d[at]), d.size() - at - 2);
    return codePage(d.subspan(at + 2, count));
  }
  ContinuedData data(d.subspan(at), reader);
  return UnicodeText(data, false);
}

// The shared strings of an SST record and its CONTINUE records.
void ReadSharedStrings(const Record& record, RecordReader& reader, BiffGlobals& globals) {
  ContinuedData data(record.data, reader);
  data.Skip(4);  // total count
  const std::uint32_t unique = data.DoubleWord();
  auto text = std::make_shared<std::string>();
  globals.sharedStrings.clear();
  // The declared count is only an upper limit, and a table that ends sooner gives a shorter list.
  // Indexes beyond it are refused when a cell uses them.
  for (std::uint32_t i = 0; i < unique && !data.AtEnd(); ++i) {
    const std::string one = UnicodeText(data, false);
    // Offsets and lengths are stored in 32 bits, so the joined text must not outgrow them.
    if (text->size() + one.size() > 0xFFFFFFFFu) throw BiffDamage("los textos compartidos pasan de 4 GB");
    // The offset is taken before the text is appended: "ab" and then "cde" give (0, 2) and (2, 3).
    globals.sharedStrings.emplace_back(static_cast<std::uint32_t>(text->size()),
                                       static_cast<std::uint32_t>(one.size()));
    text->append(one);
  }
  // The text is handed over once complete. From then on it is shared as const, and the cells of
  // each sheet point into it.
  globals.sharedText = std::move(text);
}

}  // namespace

std::string BiffErrorText(std::uint8_t code) {
  switch (code) {
    case 0x00:
      return "#NULL!";
    case 0x07:
      return "#DIV/0!";
    case 0x0F:
      return "#VALUE!";
    case 0x17:
      return "#REF!";
    case 0x1D:
      return "#NAME?";
    case 0x24:
      return "#NUM!";
    case 0x2A:
      return "#N/A";
    case 0x2B:
      return "#GETTING_DATA";
    // An unlisted code still gives an error text, so an odd error value does not stop the read.
    default:
      return "#ERROR!";
  }
}

BiffGlobals ReadBiffGlobals(std::span<const unsigned char> stream) {
  BiffGlobals globals;
  RecordReader reader(stream, 0);
  Record record;
  if (!reader.Next(record) || record.type != kBof || record.data.size() < 4)
    throw BiffDamage("el flujo del libro no empieza por un registro BOF");
  std::uint16_t version = U16(&record.data[0]);
  if (version == 0x0600)
    globals.version = 8;
  else if (version == 0x0500)
    globals.version = 5;
  else
    throw BiffDamage("versión de BIFF no admitida");

  // The format number of each XF record, in stream order, because cells refer to formats by that
  // position. They are matched with the FORMAT records only after the loop, so the order of the
  // two kinds does not matter.
  std::vector<std::uint16_t> xfFormats;
  std::map<std::uint16_t, bool> customDates;
  bool sawWindow = false;
  bool ended = false;
  while (!ended && reader.Next(record)) {
    const auto& d = record.data;
    switch (record.type) {
      case kFilePass:
        // What follows FILEPASS is encrypted, so reading stops here. The caller has to test this
        // flag before using the other fields, which hold only what came earlier.
        globals.encrypted = true;
        return globals;
      case kEof:
        ended = true;
        break;
      case kBoundSheet:
        if (d.size() < 6) throw BiffDamage("un registro de hoja está truncado");
        globals.sheets.push_back({U32(&d[0]), d[5], SheetName(record, globals.version)});
        break;
      case kWindow1:
        // Only the first WINDOW1 record counts, since a workbook with several windows has one for
        // each.
        if (!sawWindow && d.size() >= 12) globals.activeTab = U16(&d[10]);
        sawWindow = true;
        break;
      case kDateMode:
        if (d.size() >= 2 && U16(&d[0]) == 1) globals.dates = DateSystem::Base1904;
        break;
      case kCodePage:
        if (d.size() >= 2) globals.codePage = U16(&d[0]);
        break;
      case kSst:
        if (globals.version == 8) ReadSharedStrings(record, reader, globals);
        break;
      case kXf:
        if (d.size() >= 4) xfFormats.push_back(U16(&d[2]));
        break;
      case kFormat:
        if (d.size() >= 2) customDates[U16(&d[0])] = IsDateFormatCode(FormatCode(record, globals.version));
        break;
      default:
        break;
    }
  }
  // Without the closing EOF, sheets or formats could be missing unnoticed, so the stream is
  // refused.
  if (!ended) throw BiffDamage("el flujo del libro termina antes de tiempo");
  globals.dateFormats.reserve(xfFormats.size());
  for (std::uint16_t id : xfFormats) {
    auto it = customDates.find(id);
    // A format defined in the workbook wins over the built-in meaning of its number. With formats
    // {0, 164} and a FORMAT record for 164, entry 0 asks the built-in table and entry 1 takes the
    // record's answer.
    globals.dateFormats.push_back(it != customDates.end() ? it->second : IsBuiltInDateFormat(id));
  }
  return globals;
}

BiffSheet ReadBiffSheet(std::span<const unsigned char> stream, const BiffGlobals& globals, std::size_t sheetIndex,
                        std::uint32_t lastRow) {
  BiffSheet sheet{0, 0, SheetCells(globals.sharedText), true};
  SheetCells& cells = sheet.cells;
  // An index beyond the sheet list raises std::out_of_range, not BiffDamage: it is the caller's
  // mistake, not the stream's.
  std::size_t offset = globals.sheets.at(sheetIndex).offset;
  if (offset >= stream.size()) throw BiffDamage("una hoja empieza fuera del flujo del libro");
  RecordReader reader(stream, offset);
  Record record;
  if (!reader.Next(record) || record.type != kBof) throw BiffDamage("una hoja no empieza por un registro BOF");
  // Opened once for the whole sheet and used for all its BIFF5 texts.
  const CodePageText codePage(globals.codePage);

  // Rows and columns count from 1 in the cells, from 0 in the records.
  const auto at = [](std::uint32_t row, std::uint32_t column) {
    if (row >= kXlsMaxRows || column >= kXlsMaxColumns) {
      throw BiffDamage("una celda está fuera de la hoja (fila " + std::to_string(row + 1) + ", columna " +
                       std::to_string(column + 1) + ")");
    }
    return std::pair{row + 1, column + 1};
  };
  const auto addNumber = [&](std::uint32_t row, std::uint32_t column, std::uint16_t xf, double number) {
    const auto [r, c] = at(row, column);
    // A format index beyond the list, or a number that is no date serial, leaves the cell a plain
    // number instead of failing.
    if (xf < globals.dateFormats.size() && globals.dateFormats[xf] && IsDateSerial(number)) {
      cells.AddDate(r, c, DateFromSerial(number, globals.dates));
    } else {
      cells.AddNumber(r, c, number);
    }
  };

  // Charts drawn on the sheet bring their own BOF ... EOF inside it.
  int depth = 1;
  bool pendingText = false;
  std::uint32_t pendingRow = 0, pendingColumn = 0;
  while (depth > 0) {
    if (!reader.Next(record)) throw BiffDamage("una hoja termina antes de tiempo");
    const auto& d = record.data;
    if (record.type == kBof) {
      ++depth;
      continue;
    }
    if (record.type == kEof) {
      --depth;
      continue;
    }
    // Records inside an embedded chart are not cells of this sheet, even when their types match.
    if (depth != 1) continue;
    // The record's row counts from 0 and lastRow from 1. With lastRow 10, rows 0 to 9 are read and
    // row 10, the eleventh, stops the read.
    if (IsCellRecord(record.type) && d.size() >= 2 && U16(&d[0]) >= lastRow) {
      sheet.whole = false;
      return sheet;
    }
    switch (record.type) {
      case kDimensions:
        // BIFF8 rows take four bytes each, which moves the end column to byte 10. The older layout
        // has two-byte rows, with the end row at 2 and the end column at 6.
        if (globals.version == 8 && d.size() >= 12) {
          sheet.rows = U32(&d[4]);
          sheet.columns = U16(&d[10]);
        } else if (d.size() >= 8) {
          sheet.rows = U16(&d[2]);
          sheet.columns = U16(&d[6]);
        }
        break;
      case kLabelSst: {
        if (d.size() < 10) throw BiffDamage("un registro de texto está truncado");
        const std::uint32_t index = U32(&d[6]);
        if (index >= globals.sharedStrings.size())
          throw BiffDamage("texto compartido " + std::to_string(index) + " inexistente");
        const auto [r, c] = at(U16(&d[0]), U16(&d[2]));
        // The cell gets only the offset and length of its text, so repeated strings take no extra
        // room.
        cells.AddSharedText(r, c, globals.sharedStrings[index].first, globals.sharedStrings[index].second);
        break;
      }
      case kLabel:
      case kRString: {
        if (d.size() < 6) throw BiffDamage("un registro de texto está truncado");
        const auto [r, c] = at(U16(&d[0]), U16(&d[2]));
        cells.AddText(r, c, CellText(record, reader, 6, globals, codePage));
        break;
      }
      // A number in a date format is a date, its serial read here as the .xlsx reader
      // reads it.
      case kNumber: {
        if (d.size() < 14) throw BiffDamage("un registro de número está truncado");
        double number = 0;
        // Copied because the double may start at any address in the stream, where a direct read
        // could be misaligned.
        std::memcpy(&number, &d[6], sizeof number);
        addNumber(U16(&d[0]), U16(&d[2]), U16(&d[4]), number);
        break;
      }
      case kRk:
        if (d.size() < 10) throw BiffDamage("un registro de número está truncado");
        addNumber(U16(&d[0]), U16(&d[2]), U16(&d[4]), RkNumber(U32(&d[6])));
        break;
      case kMulRk: {
        // The record holds a row, a first column, six bytes for each cell and a last column. So 18
        // bytes make (18 - 6) / 6 = 2 cells, at offsets 4 and 10, each a format followed by an RK
        // number.
        if (d.size() < 6 || (d.size() - 6) % 6 != 0) throw BiffDamage("un registro de números está truncado");
        const std::uint32_t row = U16(&d[0]);
        const std::uint32_t first = U16(&d[2]);
        for (std::size_t i = 0; i < (d.size() - 6) / 6; ++i) {
          const auto* entry = &d[4 + 6 * i];
          addNumber(row, first + static_cast<std::uint32_t>(i), U16(entry), RkNumber(U32(entry + 2)));
        }
        break;
      }
      case kBoolErr: {
        if (d.size() < 8) throw BiffDamage("un registro de valor lógico está truncado");
        const auto [r, c] = at(U16(&d[0]), U16(&d[2]));
        // Byte 7 tells which of the two byte 6 holds: an error code or a truth value.
        if (d[7] != 0) {
          cells.AddError(r, c, BiffErrorText(d[6]));
        } else {
          cells.AddBoolean(r, c, d[6] != 0);
        }
        break;
      }
      case kFormula: {
        if (d.size() < 14) throw BiffDamage("un registro de fórmula está truncado");
        const std::uint32_t row = U16(&d[0]), column = U16(&d[2]);
        const auto [r, c] = at(row, column);
        // A new formula ends the wait for an earlier one's text, so a later STRING record cannot
        // land in the wrong cell.
        pendingText = false;
        // Bytes 6 to 13 normally hold the result as a double. When the top two are 0xFF it is not
        // a number: byte 6 then gives its kind and byte 8 the truth value or error code.
        if (d[12] == 0xFF && d[13] == 0xFF) {
          switch (d[6]) {
            case 0:
              // The text comes in a later STRING record, which does not name its cell, so the
              // position is kept here, already counted from 1.
              pendingText = true;
              pendingRow = r;
              pendingColumn = c;
              break;
            case 1:
              cells.AddBoolean(r, c, d[8] != 0);
              break;
            case 2:
              cells.AddError(r, c, BiffErrorText(d[8]));
              break;
            default:
              break;  // an empty text: the cell stays empty
          }
        } else {
          double number = 0;
          std::memcpy(&number, &d[6], sizeof number);
          // Takes the record's own row and column, because addNumber adds the 1 itself. Passing r
          // and c would shift the cell.
          addNumber(row, column, U16(&d[4]), number);
        }
        break;
      }
      case kString:
        // A STRING record with no formula waiting for it has no cell to go to and is passed over.
        if (pendingText) {
          cells.AddText(pendingRow, pendingColumn, CellText(record, reader, 0, globals, codePage));
          pendingText = false;
        }
        break;
      case kBlank:
      case kMulBlank:  // a format without a value: the cell is empty
      default:
        break;
    }
  }
  return sheet;
}

}  // namespace quorvix

#include "workbook/XlsxParts.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>

#include "Tools/TextCodec.h"
#include "workbook/NumberFormats.h"
#include "workbook/WorkbookErrors.h"

namespace quorvix::xlsx {

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string_view Trim(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool ParseWhole(std::string_view text, std::size_t& value) {
  text = Trim(text);
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
}

namespace {

std::optional<char16_t> EscapedUnit(std::string_view text, std::size_t at) {
  if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return std::nullopt;
  unsigned value = 0;
  auto result = std::from_chars(text.data() + at + 2, text.data() + at + 6, value, 16);
  if (result.ec != std::errc() || result.ptr != text.data() + at + 6) return std::nullopt;
  return static_cast<char16_t>(value);
}

}  // namespace

void AppendDecoded(std::string& out, std::string_view text) {
  if (text.find("_x") == std::string_view::npos) {
    out.append(text);
    return;
  }
  for (std::size_t i = 0; i < text.size();) {
    std::optional<char16_t> unit = EscapedUnit(text, i);
    if (!unit) {
      out.push_back(text[i++]);
      continue;
    }
    i += 7;
    char32_t c = *unit;
    if (c >= 0xD800 && c <= 0xDBFF) {
      std::optional<char16_t> low = EscapedUnit(text, i);
      if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
        i += 7;
      } else {
        c = 0xFFFD;
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
}

namespace {

std::string Folder(std::string_view part) {
  std::size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

}  // namespace

std::string RelationshipsPart(std::string_view part) {
  std::size_t slash = part.rfind('/');
  std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
  return Folder(part) + "_rels/" + std::string(file) + ".rels";
}

std::string ResolveTarget(std::string_view sourcePart, std::string_view target) {
  std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                : Folder(sourcePart) + std::string(target);
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    std::string segment = joined.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(std::move(segment));
    }
    start = end + 1;
  }
  std::string resolved;
  for (const std::string& segment : segments) resolved += (resolved.empty() ? "" : "/") + segment;
  return resolved;
}

void RelationshipsHandler::StartElement(std::string_view name, const char** attributes) {
  if (name != "Relationship") return;
  const char* id = Attribute(attributes, "Id");
  const char* type = Attribute(attributes, "Type");
  const char* target = Attribute(attributes, "Target");
  const char* mode = Attribute(attributes, "TargetMode");
  if (id == nullptr || type == nullptr || target == nullptr) return;
  if (mode != nullptr && std::string_view(mode) == "External") return;
  byId[id] = {type, ResolveTarget(source_, target)};
}

void WorkbookHandler::StartElement(std::string_view name, const char** attributes) {
  if (first_) {
    first_ = false;
    isWorkbook = name == "workbook";
  }
  if (name == "workbookPr") {
    const char* date1904 = Attribute(attributes, "date1904");
    dates1904 = date1904 != nullptr && (std::string_view(date1904) == "1" || std::string_view(date1904) == "true");
  } else if (name == "workbookView" && !sawView_) {
    sawView_ = true;
    if (const char* tab = Attribute(attributes, "activeTab")) ParseWhole(tab, activeTab);
  } else if (name == "sheet") {
    const char* sheetName = Attribute(attributes, "name");
    const char* id = Attribute(attributes, "id");  // r:id
    sheets.push_back({sheetName != nullptr ? sheetName : "", id != nullptr ? id : "", {}, false});
  }
}

void StylesHandler::StartElement(std::string_view name, const char** attributes) {
  if (name == "numFmt") {
    const char* id = Attribute(attributes, "numFmtId");
    const char* code = Attribute(attributes, "formatCode");
    std::size_t value = 0;
    if (id != nullptr && code != nullptr && ParseWhole(id, value)) custom_[value] = IsDateFormatCode(code);
  } else if (name == "cellXfs") {
    inCellXfs_ = true;
  } else if (name == "xf" && inCellXfs_) {
    const char* id = Attribute(attributes, "numFmtId");
    std::size_t value = 0;
    if (id != nullptr) ParseWhole(id, value);
    formatIds_.push_back(value);
  }
}

void StylesHandler::EndElement(std::string_view name) {
  if (name == "cellXfs") inCellXfs_ = false;
}

std::vector<bool> StylesHandler::DateStyles() const {
  std::vector<bool> dates;
  dates.reserve(formatIds_.size());
  for (std::size_t id : formatIds_) {
    auto it = custom_.find(id);
    dates.push_back(it != custom_.end() ? it->second : id < 1000 && IsBuiltInDateFormat(static_cast<int>(id)));
  }
  return dates;
}

std::size_t MemoryBytes(const SharedStrings& strings) {
  return strings.text->size() + strings.slices.size() * sizeof(strings.slices[0]);
}

void SharedStringsHandler::StartElement(std::string_view name, const char** attributes) {
  if (name == "si") {
    inItem_ = true;
    current_.clear();
  } else if (name == "rPh") {
    ++phonetic_;
  } else if (name == "t") {
    collecting_ = inItem_ && phonetic_ == 0;
  } else if (name == "sst") {
    std::size_t count = 0;
    if (const char* unique = Attribute(attributes, "uniqueCount"); unique && ParseWhole(unique, count))
      strings_.slices.reserve(std::min({count, wanted_, std::size_t{1} << 22}));
  }
}

void SharedStringsHandler::EndElement(std::string_view name) {
  if (name == "t") {
    collecting_ = false;
  } else if (name == "rPh") {
    --phonetic_;
  } else if (name == "si") {
    inItem_ = false;
    if (seen_++ < held_) return;
    std::string& text = *strings_.text;
    std::size_t offset = text.size();
    AppendDecoded(text, current_);
    if (CharacterCount(std::string_view(text).substr(offset)) > kMaxCellTextChars) TooLong();
    if (text.size() > 0xFFFFFFFFu) throw std::length_error("shared strings exceed 4 GB");
    strings_.slices.emplace_back(static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(text.size() - offset));
    if (MemoryBytes(strings_) > memoryLimit_) throw OutOfProportion{};
    if (strings_.slices.size() >= wanted_) throw EnoughStrings{};
  }
}

void SharedStringsHandler::Characters(std::string_view text) {
  if (!collecting_) return;
  current_.append(text);
  // Seven bytes of XML ("_xHHHH_") at most for each character it decodes to.
  if (current_.size() > 7 * kMaxCellTextChars) TooLong();
}

void SharedStringsHandler::TooLong() const {
  throw CellTextTooLong("el texto compartido número " + std::to_string(strings_.slices.size()) + " pasa de " +
                        std::to_string(kMaxCellTextChars) + " caracteres, lo más que cabe en una celda");
}

}  // namespace quorvix::xlsx

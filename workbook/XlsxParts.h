#pragma once

// The package parts of an .xlsx around its sheets: relationships, the workbook part, the
// styles and the shared strings, each read by an XmlHandler. Internal to the .xlsx reader.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "workbook/XmlReader.h"

namespace quorvix::xlsx {

bool EndsWith(std::string_view text, std::string_view end);
std::string_view Trim(std::string_view text);
bool ParseWhole(std::string_view text, std::size_t& value);

// Spreadsheet texts write characters XML cannot hold as _xHHHH_ (a UTF-16 unit in hex);
// "_x005F_" stands for the underscore that starts such a sequence.
void AppendDecoded(std::string& out, std::string_view text);

// The part holding a part's relationships, and a relationship's target resolved against
// the part that names it ("worksheets/sheet1.xml" from "xl/workbook.xml").
std::string RelationshipsPart(std::string_view part);
std::string ResolveTarget(std::string_view sourcePart, std::string_view target);

struct Relationship {
  std::string type;
  std::string target;  // resolved part name
};

class RelationshipsHandler : public XmlHandler {
public:
  explicit RelationshipsHandler(std::string sourcePart) : source_(std::move(sourcePart)) {}
  void StartElement(std::string_view name, const char** attributes) override;
  void EndElement(std::string_view) override {}
  void Characters(std::string_view) override {}

  std::map<std::string, Relationship> byId;

private:
  std::string source_;
};

struct SheetEntry {
  std::string name;
  std::string relationshipId;
  std::string part;
  bool worksheet = false;
};

class WorkbookHandler : public XmlHandler {
public:
  void StartElement(std::string_view name, const char** attributes) override;
  void EndElement(std::string_view) override {}
  void Characters(std::string_view) override {}

  bool isWorkbook = false;
  bool dates1904 = false;
  std::size_t activeTab = 0;
  std::vector<SheetEntry> sheets;

private:
  bool first_ = true;
  bool sawView_ = false;
};

// Which cell formats (cellXfs, by index) show dates.
class StylesHandler : public XmlHandler {
public:
  void StartElement(std::string_view name, const char** attributes) override;
  void EndElement(std::string_view name) override;
  void Characters(std::string_view) override {}

  std::vector<bool> DateStyles() const;

private:
  bool inCellXfs_ = false;
  std::unordered_map<std::size_t, bool> custom_;
  std::vector<std::size_t> formatIds_;
};

// All shared strings in one buffer, each known by its offset and length.
struct SharedStrings {
  std::shared_ptr<std::string> text = std::make_shared<std::string>();
  std::vector<std::pair<std::uint32_t, std::uint32_t>> slices;
};

// What a part's data would take in memory goes past the reader's limit for the file.
struct OutOfProportion {};

// Bytes the shared strings take in memory.
std::size_t MemoryBytes(const SharedStrings& strings);

// Raised by SharedStringsHandler once it holds the strings wanted.
struct EnoughStrings {};

// Appends the part's strings after the first `held` of them (read before) to strings,
// until it holds `wanted`: then it raises EnoughStrings, the rest of the part unread.
class SharedStringsHandler : public XmlHandler {
public:
  // Raises OutOfProportion when the strings would take more than memoryLimit bytes.
  SharedStringsHandler(SharedStrings& strings, std::size_t memoryLimit, std::size_t held = 0,
                       std::size_t wanted = static_cast<std::size_t>(-1))
      : strings_(strings), memoryLimit_(memoryLimit), held_(held), wanted_(wanted) {}
  void StartElement(std::string_view name, const char** attributes) override;
  void EndElement(std::string_view name) override;
  void Characters(std::string_view text) override;

private:
  [[noreturn]] void TooLong() const;
  SharedStrings& strings_;
  std::size_t memoryLimit_;
  std::size_t held_;
  std::size_t wanted_;
  std::size_t seen_ = 0;
  std::string current_;
  bool inItem_ = false;
  bool collecting_ = false;
  int phonetic_ = 0;
};

}  // namespace quorvix::xlsx

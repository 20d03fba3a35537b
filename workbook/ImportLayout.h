#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Tools/Errors.h"
#include "workbook/LayoutRefusal.h"
#include "workbook/Worksheet.h"

namespace quorvix {

// What a fixed column of the import's layout holds, for its conversion and the template's
// note.
enum class TCellKind { Text, Name, Number, Whole, Date, Code, Method };

// A fixed column of the layout: its place (1 to 38), the header the template writes, the
// other headers it is known by, and what its cells hold.
struct TLayoutColumn {
  int position;
  const char* header;
  std::vector<const char*> otherHeaders;
  TCellKind kind;
};

const std::array<TLayoutColumn, FixedColumnCount>& ImportLayout();

// A header as the layout compares it: letters and digits only, lower case, without
// accents ("Número de serie" and "numero_de_serie" are the same).
std::string HeaderKey(const std::string& header);

// Where each fixed column of the layout is in a sheet, and which columns are additional
// fields. A sheet whose row 1 names every fixed column (by the template's headers or the
// others known) is read by its headers, in any order, and its additional fields are the
// columns with other headers; a sheet whose row 1 names none of them, or names some in
// their places and nothing out of place, is read by position as the layout says. A sheet
// that names some out of place while others are missing, or one twice, is refused
// (ColumnLayoutError, LayoutRefusal says why). The reason column of a workbook of rows set
// aside (ReasonHeader) is no additional field.
class TColumnMap {
public:
  static TColumnMap Of(const Worksheet& sheet, const std::filesystem::path& file);
  // The sheet's column of the layout's position.
  int Column(int position) const { return columns_[static_cast<std::size_t>(position - 1)]; }
  // The sheet's columns of additional fields, left to right.
  const std::vector<int>& AdditionalColumns() const { return additional_; }
  bool ByHeaders() const { return byHeaders_; }

private:
  std::array<int, FixedColumnCount> columns_{};
  std::vector<int> additional_;
  bool byHeaders_ = false;
};

// A sheet whose fixed columns are not where the import expects them. The message ends
// with what to do; Advised says it naming how the front end in use writes the template.
class ColumnLayoutError : public WorkbookError {
public:
  ColumnLayoutError(const std::filesystem::path& file, const std::string& refusal);
  // templateMaker: "quorvix-import --template", the window's button.
  std::string Advised(const std::string& templateMaker) const;

private:
  std::string refusal_;
};

}  // namespace quorvix

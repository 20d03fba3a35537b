#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "app/FrmFirstStep.h"
#include "domain/UCatalogueReference.h"
#include "domain/UClassConfigurationItem.h"
#include "domain/UClassProfileItem.h"
#include "import/RowCells.h"

namespace quorvix {

// One data row on its way to a configuration item and its location profile, filled by
// the rules of its columns. Rules look names up through the wizard, in the run in hand.
struct TItemRow {
  TItemRow(TFrmWizard& owner, TImportSummary& counts, const CellReader& rowCells, int recordNumber)
      : wizard(owner), summary(counts), cells(rowCells), record(recordNumber) {}

  TFrmWizard& wizard;
  TImportSummary& summary;
  const CellReader& cells;
  int record;  // the row's record number, for log lines
  TItemCI item;
  TProfileItem profile;
};

// A column rule: what the cell in that column of the row does to the item or profile.
using ColumnRuleFunction = void (*)(TItemRow& row, int column);

// Hands the value to the setter, on the item or on the profile as the setter belongs.
template <class Record, class Value, class Given>
void Assign(TItemRow& row, void (Record::*set)(Value), Given&& value) {
  if constexpr (std::is_same_v<Record, TProfileItem>) {
    (row.profile.*set)(std::forward<Given>(value));
  } else {
    (row.item.*set)(std::forward<Given>(value));
  }
}

// A plain set: the cell as the reader gives it.
template <auto read, auto set>
void SetCell(TItemRow& row, int column) {
  Assign(row, set, (row.cells.*read)(column));
}
template <auto set>
constexpr ColumnRuleFunction SetText = SetCell<&CellReader::Text, set>;
template <auto set>
constexpr ColumnRuleFunction SetInteger = SetCell<&CellReader::Integer, set>;
template <auto set>
constexpr ColumnRuleFunction SetReal = SetCell<&CellReader::Real, set>;
template <auto set>
constexpr ColumnRuleFunction SetDate = SetCell<&CellReader::Date, set>;

using FindOperation = std::unique_ptr<TReferenceLookup> (TReferenceCatalogue::*)(const std::string&);

// The code record of the name in the cell, the name added to the kind's catalogue first
// when it has none; none when the catalogue has no record for the code.
std::unique_ptr<TReferenceLookup> CodeRecord(TItemRow& row, int column, TCatalogueKind kind, FindOperation find);

// A brand or location column: the code record of the name in the cell.
template <TCatalogueKind kind, FindOperation find, auto set>
void SetReference(TItemRow& row, int column) {
  Assign(row, set, CodeRecord(row, column, kind, find));
}

// The rules of the columns that take more than a plain set.
void SetActualStatus(TItemRow& row, int column);
void SetProgrammedStatus(TItemRow& row, int column);
void SetModel(TItemRow& row, int column);
void SetManufacturer(TItemRow& row, int column);
void SetRetailer(TItemRow& row, int column);
void SetMeasureUnit(TItemRow& row, int column);
void SetInCharge(TItemRow& row, int column);
void SetCostCenter(TItemRow& row, int column);
void SetDepreciation(TItemRow& row, int column);
// Every row: an empty cell leaves the item ungrouped.
void SetGroupingId(TItemRow& row, int column);
// Every row, from no column: the impact all imported items have, and the chosen category.
void SetImpact(TItemRow& row, int column);
void SetCategory(TItemRow& row, int column);

}  // namespace quorvix

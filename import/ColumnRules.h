#pragma once

#include "app/WizardView.h"
#include "domain/UClassConfigurationItem.h"
#include "domain/UClassProfileItem.h"
#include "import/RowCells.h"
#include "import/RowLookups.h"
#include "workbook/ImportLayout.h"

namespace quorvix {

// Columns of the fixed layout that the run reads by number.
enum LayoutColumn : int {
  ColBarcode = 1,
  ColRfId,
  ColName,
  ColActualStatus,
  ColProgrammedStatus,
  ColModel,
  ColSerial,
  ColAssetTag,
  ColPrice,
  ColDescription,
  ColManufacturer,
  ColRetailer,
  ColMeasureUnit,
  ColMeasureSize,
  ColInCharge,
  ColResponsibilityDate,
  ColCheckInDate,
  ColAcceptedDate,
  ColLicenseNumber,
  ColUsefulLife,
  ColBrand,
  ColCostCenter,
  ColGroupingId,
  ColDepartment,
  ColNumberDep,
  ColCountry,
  ColCity,
  ColSite,
  ColBuilding,
  ColFloor,
  ColCompany,
  ColAddress,
  ColCiProfile,
  ColSupportType2,
  ColSupportType1,
  ColDepreciation,
  ColResidualValue,
  ColUsefulLife2
};

static_assert(ColUsefulLife2 == FixedColumnCount);

// One data row on its way to a configuration item and its location profile, filled by
// the rules of its columns. Rules look names up through the run in hand.
struct TItemRow {
  TItemRow(TRowLookups& lookups, TImportSummary& counts, const CellReader& rowCells, int recordNumber)
      : run(lookups), summary(counts), cells(rowCells), record(recordNumber) {}

  TRowLookups& run;
  TImportSummary& summary;
  const CellReader& cells;
  int record;  // the row's record number, for log lines
  TItemCI item;
  TProfileItem profile;
};

// Runs the rule of each item and location column whose cell is filled, and those that
// run on every row, in the order of the lookups, additions and log lines a row makes.
void ApplyColumnRules(TItemRow& row);

}  // namespace quorvix

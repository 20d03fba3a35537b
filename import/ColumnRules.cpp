// The rules of the workbook columns that take more than a plain set: names looked up,
// added or reported missing, and records read once per run.
#include "import/ColumnRules.h"

#include <utility>

#include "app/UCatalogueCategoryItem.h"
#include "domain/UCatalogueMeasureUnit.h"
#include "domain/UCatalogueProvider.h"
#include "domain/UCatalogueStatusApp.h"
#include "domain/UCatalogueUsers.h"
#include "import/RunCache.h"
#include "import/RunLogTexts.h"

namespace quorvix {

namespace {

// The status of that name: a new one when the catalogue has none, otherwise the
// catalogue's record (none when it cannot be read).
std::unique_ptr<TStatusApp> StatusNamed(TItemRow& row, const std::string& name) {
  const int statusId = row.wizard.FindStatusId(name);
  if (statusId == -1) {
    auto status = std::make_unique<TStatusApp>();
    row.wizard.CreateStatus(name, *status, row.wizard.GetCategoryId());
    return status;
  }
  auto& cache = row.wizard.Cache();
  return cache.Copy(cache.statuses, statusId,
                    [&] { return TStatusAppCatalogue::Instance().GetStatusById(statusId); });
}

// A manufacturer or retailer: a vendor of the project; one it lacks is logged.
void SetProvider(TItemRow& row, int column, void (TItemCI::*set)(std::unique_ptr<TProvider>),
                 const char* missing) {
  if (auto vendorId = row.wizard.FindVendorId(row.cells.Text(column))) {
    auto& cache = row.wizard.Cache();
    (row.item.*set)(cache.Copy(cache.providers, *vendorId,
                               [&] { return TProviderCatalogue::Instance().GetProviderById(*vendorId); }));
  } else {
    ++row.summary.missingProviders;
    row.wizard.SaveError(runlog::Format(missing, row.cells.Text(column), row.item.Name()));
  }
}

}  // namespace

std::unique_ptr<TReferenceLookup> CodeRecord(TItemRow& row, int column, TCatalogueKind kind, FindOperation find) {
  const std::string codeValue = row.wizard.ResolveCode(row.cells.Text(column), kind);
  auto& cache = row.wizard.Cache();
  return cache.Copy(cache.codeRecords, std::pair{kind, codeValue},
                    [&] { return (TReferenceCatalogue::Instance().*find)(codeValue); });
}

void SetActualStatus(TItemRow& row, int column) {
  auto status = StatusNamed(row, row.cells.Text(column));
  // An actual status whose record cannot be read is stored empty.
  row.item.SetActualStatus(status ? std::move(status) : std::make_unique<TStatusApp>());
}

void SetProgrammedStatus(TItemRow& row, int column) {
  row.item.SetProgrammedStatus(StatusNamed(row, row.cells.Text(column)));
}

void SetModel(TItemRow& row, int column) {
  row.item.SetModel(row.wizard.ResolveCode(row.cells.Text(column), TCatalogueKind::Model));
}

void SetManufacturer(TItemRow& row, int column) {
  SetProvider(row, column, &TItemCI::SetManufacturer, runlog::ManufacturerMissing);
}

void SetRetailer(TItemRow& row, int column) {
  SetProvider(row, column, &TItemCI::SetRetailer, runlog::RetailerMissing);
}

void SetMeasureUnit(TItemRow& row, int column) {
  // Without a code record the measure unit stays empty.
  const auto code = CodeRecord(row, column, TCatalogueKind::MeasureUnit, &TReferenceCatalogue::FindMeasureUnit);
  if (!code) return;
  const int unitCode = row.cells.IntegerOf(column, code->CodeValue());
  auto& cache = row.wizard.Cache();
  row.item.SetMeasureUnit(cache.Copy(cache.measureUnits, unitCode, [&] {
    auto unit = std::make_unique<TMeasureUnit>();
    TMeasureUnitCatalogue::Instance().FillMeasureUnitById(unitCode, *unit);
    return unit;
  }));
}

void SetInCharge(TItemRow& row, int column) {
  int userId = 0;
  if (!row.wizard.FindUserId(row.cells.Text(column), userId)) {
    ++row.summary.missingUsers;
    row.wizard.SaveError(runlog::Format(runlog::UserMissing, row.cells.Text(column), row.item.Name()));
    return;
  }
  auto& cache = row.wizard.Cache();
  row.item.SetInCharge(
      cache.Copy(cache.users, userId, [&] { return TUsersCatalogue::Instance().GetUserById(userId); }));
}

void SetCostCenter(TItemRow& row, int column) {
  auto costCenter = CodeRecord(row, column, TCatalogueKind::CostCenter, &TReferenceCatalogue::FindCostCenter);
  if (!costCenter) {
    ++row.summary.missingCostCenters;
    row.wizard.SaveError(runlog::Format(runlog::CostCenterMissing, row.cells.Text(column), row.item.Name()));
  }
  row.item.SetCostCenter(std::move(costCenter));
}

void SetDepreciation(TItemRow& row, int column) {
  if (auto method = DepreciationFromCode(row.cells.Integer(column))) {
    row.item.SetDepreciationMethod(*method);
  } else {
    row.wizard.SaveError(
        runlog::Format(runlog::DepreciationInvalid, row.cells.Text(column), row.item.Name(), row.record));
  }
}

void SetGroupingId(TItemRow& row, int column) {
  row.item.SetGroupingId(row.cells.Empty(column) ? -1 : row.cells.Integer(column));
}

void SetImpact(TItemRow& row, int) { row.item.SetImpact(TImpact::Impact1); }

void SetCategory(TItemRow& row, int) {
  const int categoryId = row.wizard.GetCategoryId();
  auto& cache = row.wizard.Cache();
  row.item.SetCategory(cache.Copy(cache.categories, categoryId,
                                  [&] { return TCategoryItemCatalogue::Instance().GetCategory(categoryId); }));
}

}  // namespace quorvix

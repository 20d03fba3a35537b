// The rules of the workbook columns that take more than a plain set: names looked up,
// added or reported missing, and records read once per run.
#include "import/ColumnRules.h"

#include <memory>
#include <type_traits>
#include <utility>

#include "import/RunLogTexts.h"

namespace quorvix {

namespace {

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

// The code record of the name in the cell, the name added to the kind's catalogue first
// when it has none; none when the catalogue has no record for the code.
std::unique_ptr<TReferenceLookup> CodeRecord(TItemRow& row, int column, TCatalogueKind kind, FindOperation find) {
  return row.run.CodeRecord(kind, row.run.ResolveCode(row.cells.Text(column), kind), find);
}

// A brand or location column: the code record of the name in the cell.
template <TCatalogueKind kind, FindOperation find, auto set>
void SetReference(TItemRow& row, int column) {
  Assign(row, set, CodeRecord(row, column, kind, find));
}

// The status of that name: a new one when the catalogue has none, otherwise the
// catalogue's record (none when it cannot be read).
std::unique_ptr<TStatusApp> StatusNamed(TItemRow& row, const std::string& name) {
  const int statusId = row.run.FindStatusId(name);
  if (statusId == -1) {
    auto status = std::make_unique<TStatusApp>();
    row.run.CreateStatus(name, *status, row.run.CategoryId());
    return status;
  }
  return row.run.StatusById(statusId);
}

// A manufacturer or retailer: a vendor of the project; one it lacks is logged.
void SetProvider(TItemRow& row, int column, void (TItemCI::*set)(std::unique_ptr<TProvider>), const char* missing) {
  if (auto vendorId = row.run.FindVendorId(row.cells.Text(column))) {
    (row.item.*set)(row.run.ProviderById(*vendorId));
  } else {
    ++row.summary.missingProviders;
    row.run.SaveError(runlog::Format(missing, row.cells.Text(column), row.item.Name()));
  }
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
  row.item.SetModel(row.run.ResolveCode(row.cells.Text(column), TCatalogueKind::Model));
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
  row.item.SetMeasureUnit(row.run.MeasureUnitByCode(row.cells.IntegerOf(column, code->CodeValue())));
}

void SetInCharge(TItemRow& row, int column) {
  int userId = 0;
  if (!row.run.FindUserId(row.cells.Text(column), userId)) {
    ++row.summary.missingUsers;
    row.run.SaveError(runlog::Format(runlog::UserMissing, row.cells.Text(column), row.item.Name()));
    return;
  }
  row.item.SetInCharge(row.run.UserById(userId));
}

void SetCostCenter(TItemRow& row, int column) {
  auto costCenter = CodeRecord(row, column, TCatalogueKind::CostCenter, &TReferenceCatalogue::FindCostCenter);
  if (!costCenter) {
    ++row.summary.missingCostCenters;
    row.run.SaveError(runlog::Format(runlog::CostCenterMissing, row.cells.Text(column), row.item.Name()));
  }
  row.item.SetCostCenter(std::move(costCenter));
}

void SetDepreciation(TItemRow& row, int column) {
  if (auto method = DepreciationFromCode(row.cells.Integer(column))) {
    row.item.SetDepreciationMethod(*method);
  } else {
    row.run.SaveError(runlog::Format(runlog::DepreciationInvalid, row.cells.Text(column), row.item.Name(), row.record));
  }
}

// Every row: an empty cell leaves the item ungrouped.
void SetGroupingId(TItemRow& row, int column) {
  row.item.SetGroupingId(row.cells.Empty(column) ? -1 : row.cells.Integer(column));
}

// Every row, from no column: the impact all imported items have, and the chosen category.
void SetImpact(TItemRow& row, int) { row.item.SetImpact(TImpact::Impact1); }

void SetCategory(TItemRow& row, int) { row.item.SetCategory(row.run.CategoryById(row.run.CategoryId())); }

// When a column's rule runs: for a filled cell, or on every row.
enum class Runs { WhenFilled, EveryRow };

// For the rules that no column gives a value to.
constexpr int NoColumn = 0;

struct ColumnRule {
  int column;
  ColumnRuleFunction apply;
  Runs runs = Runs::WhenFilled;
};

// The item and location columns of the layout, in the order their rules run: the order
// of the lookups, additions and log lines a row makes.
constexpr ColumnRule ItemColumns[] = {
    {ColBarcode, SetText<&TItemCI::SetBarcode>},
    {ColRfId, SetText<&TItemCI::SetRfId>},
    {ColName, SetText<&TItemCI::SetName>, Runs::EveryRow},
    {ColActualStatus, SetActualStatus},
    {ColProgrammedStatus, SetProgrammedStatus},
    {ColModel, SetModel},
    {ColSerial, SetText<&TItemCI::SetSerialNumber>},
    {ColAssetTag, SetText<&TItemCI::SetAssetTag>},
    {ColPrice, SetReal<&TItemCI::SetPrice>},
    {NoColumn, SetImpact, Runs::EveryRow},
    {ColDescription, SetText<&TItemCI::SetDescription>},
    {NoColumn, SetCategory, Runs::EveryRow},
    {ColManufacturer, SetManufacturer},
    {ColRetailer, SetRetailer},
    {ColMeasureUnit, SetMeasureUnit},
    {ColMeasureSize, SetText<&TItemCI::SetMeasureSize>},
    {ColInCharge, SetInCharge},
    {ColResponsibilityDate, SetDate<&TItemCI::SetResponsibilityDate>},
    {ColCheckInDate, SetDate<&TItemCI::SetCheckInDate>},
    {ColAcceptedDate, SetDate<&TItemCI::SetAcceptedDate>},
    {ColLicenseNumber, SetText<&TItemCI::SetLicenseNumber>},
    {ColUsefulLife, SetInteger<&TItemCI::SetUsefulLife>},
    {ColBrand, SetReference<TCatalogueKind::Brand, &TReferenceCatalogue::FindBrand, &TItemCI::SetBrand>},
    {ColCostCenter, SetCostCenter},
    {ColGroupingId, SetGroupingId, Runs::EveryRow},
    {ColDepartment,
     SetReference<TCatalogueKind::Department, &TReferenceCatalogue::FindDepartment, &TProfileItem::SetDepartment>},
    {ColNumberDep,
     SetReference<TCatalogueKind::NumberDep, &TReferenceCatalogue::FindNumberDep, &TProfileItem::SetNumberDep>},
    {ColCountry, SetReference<TCatalogueKind::Country, &TReferenceCatalogue::FindCountry, &TProfileItem::SetCountry>},
    {ColCity, SetReference<TCatalogueKind::City, &TReferenceCatalogue::FindCity, &TProfileItem::SetCity>},
    {ColSite, SetReference<TCatalogueKind::Site, &TReferenceCatalogue::FindSite, &TProfileItem::SetSite>},
    {ColBuilding,
     SetReference<TCatalogueKind::Building, &TReferenceCatalogue::FindBuilding, &TProfileItem::SetBuilding>},
    {ColFloor, SetReference<TCatalogueKind::Floor, &TReferenceCatalogue::FindFloor, &TProfileItem::SetFloor>},
    {ColCompany, SetReference<TCatalogueKind::Company, &TReferenceCatalogue::FindCompany, &TProfileItem::SetCompany>},
    {ColAddress, SetText<&TProfileItem::SetAddress>},
    {ColDepreciation, SetDepreciation},
    {ColResidualValue, SetReal<&TItemCI::SetResidualValue>},
    {ColUsefulLife2, SetInteger<&TItemCI::SetUsefulLife>},
};

}  // namespace

void ApplyColumnRules(TItemRow& row) {
  for (const auto& rule : ItemColumns) {
    if (rule.runs == Runs::EveryRow || !row.cells.Empty(rule.column)) rule.apply(row, rule.column);
  }
}

}  // namespace quorvix

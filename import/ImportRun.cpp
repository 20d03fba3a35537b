// The import run: every data row of the workbook's active sheet becomes a configuration
// item with its location profile, stored through the CMDB's procedures.
#include <exception>
#include <memory>
#include <stdexcept>

#include "app/FrmFirstStep.h"
#include "db/DBManagerClass.h"
#include "db/DatabaseError.h"
#include "domain/UCatalagueTypeCase.h"
#include "domain/UCatalogueConfigurationItem.h"
#include "domain/UCatalogueCountableSupport.h"
#include "domain/UCatalogueMeasureUnit.h"
#include "domain/UCatalogueProvider.h"
#include "domain/UCatalogueReference.h"
#include "domain/UCatalogueStatusApp.h"
#include "domain/UCatalogueUsers.h"
#include "domain/UClassConfigurationItem.h"
#include "domain/UClassProfileItem.h"
#include "app/UCatalogueCategoryItem.h"
#include "import/RowCells.h"
#include "import/RowTransaction.h"
#include "import/RunCache.h"
#include "import/RunLogTexts.h"
#include "workbook/Workbook.h"

namespace quorvix {

namespace {

// Columns of the fixed layout that the run reads by number.
enum Column {
  ColBarcode = 1, ColRfId, ColName, ColActualStatus, ColProgrammedStatus, ColModel,
  ColSerial, ColAssetTag, ColPrice, ColDescription, ColManufacturer, ColRetailer,
  ColMeasureUnit, ColMeasureSize, ColInCharge, ColResponsibilityDate, ColCheckInDate,
  ColAcceptedDate, ColLicenseNumber, ColUsefulLife, ColBrand, ColCostCenter, ColGroupingId,
  ColDepartment, ColNumberDep, ColCountry, ColCity, ColSite, ColBuilding, ColFloor,
  ColCompany, ColAddress, ColCiProfile, ColSupportType2, ColSupportType1,
  ColDepreciation, ColResidualValue, ColUsefulLife2,
  LastFixedColumn = ColUsefulLife2
};

// Connections to Oracle are renewed after this many attempted items.
constexpr int ReconnectEvery = 300;

// The location columns: the kind of code each holds and where the code record goes.
struct LocationColumn {
  int column;
  TCatalogueKind kind;
  std::unique_ptr<TReferenceLookup> (TReferenceCatalogue::*find)(const std::string&);
  void (TProfileItem::*set)(std::unique_ptr<TReferenceLookup>);
};

const LocationColumn LocationColumns[] = {
    {ColDepartment, TCatalogueKind::Department, &TReferenceCatalogue::FindDepartment, &TProfileItem::SetDepartment},
    {ColNumberDep, TCatalogueKind::NumberDep, &TReferenceCatalogue::FindNumberDep, &TProfileItem::SetNumberDep},
    {ColCountry, TCatalogueKind::Country, &TReferenceCatalogue::FindCountry, &TProfileItem::SetCountry},
    {ColCity, TCatalogueKind::City, &TReferenceCatalogue::FindCity, &TProfileItem::SetCity},
    {ColSite, TCatalogueKind::Site, &TReferenceCatalogue::FindSite, &TProfileItem::SetSite},
    {ColBuilding, TCatalogueKind::Building, &TReferenceCatalogue::FindBuilding, &TProfileItem::SetBuilding},
    {ColFloor, TCatalogueKind::Floor, &TReferenceCatalogue::FindFloor, &TProfileItem::SetFloor},
    {ColCompany, TCatalogueKind::Company, &TReferenceCatalogue::FindCompany, &TProfileItem::SetCompany},
};

}  // namespace

void TFrmWizard::ImportarDatosExcel() {
  if (Importing) {
    return;
  }
  try {
    RunImport();
  } catch (const std::exception& error) {
    ReleaseAfterError(error);
    throw;
  }
}

void TFrmWizard::RunImport() {
  summary_ = {};
  currentRecord_ = 0;
  const TRoundTripSavings savings = TDBManager::Instance().RoundTripSavings();
  Cache().Start(savings.runCache);
  CategoryId = dtsCategory.Rows().FieldByName("FL_INT_TYPE_ITEM_ID").AsInteger();
  LoadVendors();
  ExcelApp = std::make_unique<Workbook>(Workbook::Open(TrimControls(view_.GetText(Control::btEditFileName))));
  const Worksheet& sheet = ExcelApp->ActiveSheet();
  const int rowCount = sheet.CurrentRegion().rows;
  const int dataRows = std::max(rowCount - 2, 0);
  view_.SetProgressMax(dataRows);

  int attempted = 0;
  SaveError(runlog::Started);
  view_.SetVisible(Control::pnlExecute, true);
  Importing = true;
  // The project and category stay as chosen for the whole run, its yields included.
  view_.SetEnabled(Control::cxelCBProject, false);
  view_.SetEnabled(Control::dbltvCategory, false);

  const int columnCount = sheet.CurrentRegion().columns;
  for (int column = LastFixedColumn + 1; column <= columnCount; ++column) {
    DefineAdditionalField(sheet.Text(1, column), sheet.Text(2, column));
    if (closed_) {
      StopClosedRun(0, dataRows);
      return;
    }
  }
  FieldDefinitions = TCatalogueTypeCase::Instance().GetFields(ProjectId, TableName, CategoryId);

  for (int row = 3; row <= rowCount; ++row) {
    currentRecord_ = row - 2;
    ++summary_.rowsRead;
    {
      // The row is stored whole or not at all; an error that ends the run rolls it back
      // on its way out.
      TRowTransaction transaction(savings.rowTransactions);
      try {
        const bool stored = ImportRow(sheet, row, attempted, transaction);
        transaction.Commit();
        if (stored) {
          ++summary_.stored;
          SaveError(runlog::Format(runlog::Stored, currentItemName_, row - 2));
          view_.ProcessMessages();
        }
      } catch (const ListError& error) {
        transaction.Rollback();
        Cache().Clear();
        ++summary_.failedRows;
        SaveError(runlog::Format(runlog::ListError, std::string(error.what())));
      } catch (...) {
        // The error ends the run; its row is one that failed.
        ++summary_.failedRows;
        throw;
      }
    }
    if (attempted >= ReconnectEvery && view_.GetText(Control::dxPickEditEngine) == "ORACLE") {
      attempted = 0;
      Reconnect();
    }
    view_.SetProgressPosition(row - 2);
    view_.ProcessMessages();
    if (closed_) {
      StopClosedRun(row - 2, dataRows);
      return;
    }
  }
  EndRun();
}

// The window was closed (or a signal asked to stop) while the run yielded: it stops where
// it stands, cleanly, without the closing question.
void TFrmWizard::StopClosedRun(int handledRows, int dataRows) {
  ReleaseImportLock();
  SaveError(stopSignal_.empty() ? runlog::Format(runlog::Stopped, handledRows, dataRows)
                                : runlog::Format(runlog::StoppedBySignal, stopSignal_, handledRows, dataRows));
  ExcelApp.reset();
  Importing = false;
  LogFile.Close();
}

void TFrmWizard::Reconnect() {
  auto& manager = TDBManager::Instance();
  manager.Disconnect();
  manager.Connect(ConnectionString, view_.GetText(Control::dxPickEditEngine));
  // The import lock went with the old session; another run may have taken it since.
  if (!manager.TryLockImports()) throw std::runtime_error(kImportBusy);
  Cache().Clear();
  LoadVendors();
  FieldDefinitions = TCatalogueTypeCase::Instance().GetFields(ProjectId, TableName, CategoryId);
}

void TFrmWizard::EndRun() {
  ReleaseImportLock();
  SaveError(runlog::Finished);
  ExcelApp.reset();
  Importing = false;
  view_.SetVisible(Control::pnlExecute, false);
  if (view_.AskYesNo(Translator1.Text("MsgImportMore"))) {
    SetPageIndex(0);
    view_.SetText(Control::btEditFileName, "");
    view_.SetText(Control::dbltvCategory, "");
    view_.SetText(Control::cxelCBProject, "");
    view_.SetAnimating(false);
    view_.SetEnabled(Control::cxelCBProject, true);
    view_.SetEnabled(Control::dbltvCategory, true);
    view_.SetProgressPosition(0);
  }
}

// A run ended by an error is written to the log and everything it held is let go, so the
// user can correct the sheet and run it again; the caller then shows the error.
void TFrmWizard::ReleaseImportLock() {
  try {
    TDBManager::Instance().UnlockImports();
  } catch (const DatabaseError&) {
    // A session that is gone has let the lock go with it.
  }
}

void TFrmWizard::ReleaseAfterError(const std::exception& error) {
  ReleaseImportLock();
  if (currentRecord_ > 0) {
    SaveError(runlog::Format(runlog::Interrupted, currentRecord_, std::string(error.what())));
  } else {
    SaveError(runlog::Format(runlog::InterruptedAtStart, std::string(error.what())));
  }
  // The lines that tell how the run ended reach the disk now, whatever becomes of the
  // program after the error.
  try {
    LogFile.WriteOut();
  } catch (const TInOutError&) {
    // A log that cannot be written says nothing more; the error itself is shown.
  }
  ExcelApp.reset();
  Importing = false;
  view_.SetVisible(Control::pnlExecute, false);
  view_.SetAnimating(false);
  view_.SetEnabled(Control::cxelCBProject, true);
  view_.SetEnabled(Control::dbltvCategory, true);
  view_.SetEnabled(Control::BtBack, true);
  view_.SetEnabled(Control::BtNext, true);
  if (closed_) {
    LogFile.Close();
  }
}

bool TFrmWizard::ImportRow(const Worksheet& sheet, int row, int& attempted, TRowTransaction& transaction) {
  const CellReader cells(sheet, row);
  view_.SetAnimating(true);
  view_.SetEnabled(Control::cxelCBProject, false);
  view_.SetEnabled(Control::dbltvCategory, false);

  const std::string name = cells.Text(ColName);
  currentItemName_ = name;
  if (TConfigurationItemCatalogue::Instance().ExistsByName(-1, name, 1)) {
    ++summary_.namesTaken;
    SaveError(runlog::Format(runlog::NameTaken, name, row - 2));
    return false;
  }
  // The name check only reads; the transaction holds what the row writes and reads since.
  transaction.Begin();
  ++attempted;

  auto item = std::make_unique<TItemCI>();
  item->SetUserIdCreation(1);
  item->SetProjectId(ProjectId);
  if (!cells.Empty(ColBarcode)) item->SetBarcode(cells.Text(ColBarcode));
  if (!cells.Empty(ColRfId)) item->SetRfId(cells.Text(ColRfId));
  item->SetName(name);

  auto& cache = Cache();
  auto& statuses = TStatusAppCatalogue::Instance();
  const auto statusById = [&](int statusId) {
    return cache.Copy(cache.statuses, statusId, [&] { return statuses.GetStatusById(statusId); });
  };
  if (!cells.Empty(ColActualStatus)) {
    const std::string statusName = cells.Text(ColActualStatus);
    auto status = std::make_unique<TStatusApp>();
    const int statusId = FindStatusId(statusName);
    if (statusId == -1) {
      CreateStatus(statusName, *status, CategoryId);
    } else if (auto found = statusById(statusId)) {
      status = std::move(found);
    }
    item->SetActualStatus(std::move(status));
  }
  if (!cells.Empty(ColProgrammedStatus)) {
    const std::string statusName = cells.Text(ColProgrammedStatus);
    const int statusId = FindStatusId(statusName);
    if (statusId == -1) {
      auto status = std::make_unique<TStatusApp>();
      CreateStatus(statusName, *status, CategoryId);
      item->SetProgrammedStatus(std::move(status));
    } else {
      item->SetProgrammedStatus(statusById(statusId));
    }
  }
  if (!cells.Empty(ColModel)) item->SetModel(ResolveCode(cells.Text(ColModel), TCatalogueKind::Model));
  if (!cells.Empty(ColSerial)) item->SetSerialNumber(cells.Text(ColSerial));
  if (!cells.Empty(ColAssetTag)) item->SetAssetTag(cells.Text(ColAssetTag));
  if (!cells.Empty(ColPrice)) item->SetPrice(cells.Real(ColPrice));
  item->SetImpact(TImpact::Impact1);
  if (!cells.Empty(ColDescription)) item->SetDescription(cells.Text(ColDescription));
  item->SetCategory(cache.Copy(cache.categories, CategoryId,
                                [&] { return TCategoryItemCatalogue::Instance().GetCategory(CategoryId); }));

  auto& providers = TProviderCatalogue::Instance();
  const auto providerById = [&](int vendorId) {
    return cache.Copy(cache.providers, vendorId, [&] { return providers.GetProviderById(vendorId); });
  };
  if (!cells.Empty(ColManufacturer)) {
    if (auto vendorId = FindVendorId(cells.Text(ColManufacturer))) {
      item->SetManufacturer(providerById(*vendorId));
    } else {
      ++summary_.missingProviders;
      SaveError(runlog::Format(runlog::ManufacturerMissing, cells.Text(ColManufacturer), item->Name()));
    }
  }
  if (!cells.Empty(ColRetailer)) {
    if (auto vendorId = FindVendorId(cells.Text(ColRetailer))) {
      item->SetRetailer(providerById(*vendorId));
    } else {
      ++summary_.missingProviders;
      SaveError(runlog::Format(runlog::RetailerMissing, cells.Text(ColRetailer), item->Name()));
    }
  }

  auto& references = TReferenceCatalogue::Instance();
  using FindOperation = std::unique_ptr<TReferenceLookup> (TReferenceCatalogue::*)(const std::string&);
  const auto codeRecord = [&](TCatalogueKind kind, FindOperation find, const std::string& codeValue) {
    return cache.Copy(cache.codeRecords, std::pair{kind, codeValue}, [&] { return (references.*find)(codeValue); });
  };
  if (!cells.Empty(ColMeasureUnit)) {
    const std::string codeValue = ResolveCode(cells.Text(ColMeasureUnit), TCatalogueKind::MeasureUnit);
    // Without a code record the measure unit stays empty.
    if (auto code = codeRecord(TCatalogueKind::MeasureUnit, &TReferenceCatalogue::FindMeasureUnit, codeValue)) {
      const int unitCode = cells.IntegerOf(ColMeasureUnit, code->CodeValue());
      item->SetMeasureUnit(cache.Copy(cache.measureUnits, unitCode, [&] {
        auto unit = std::make_unique<TMeasureUnit>();
        TMeasureUnitCatalogue::Instance().FillMeasureUnitById(unitCode, *unit);
        return unit;
      }));
    }
  }
  if (!cells.Empty(ColMeasureSize)) item->SetMeasureSize(cells.Text(ColMeasureSize));
  if (!cells.Empty(ColInCharge)) {
    int userId = 0;
    if (FindUserId(cells.Text(ColInCharge), userId)) {
      item->SetInCharge(cache.Copy(cache.users, userId, [&] { return TUsersCatalogue::Instance().GetUserById(userId); }));
    } else {
      ++summary_.missingUsers;
      SaveError(runlog::Format(runlog::UserMissing, cells.Text(ColInCharge), item->Name()));
    }
  }
  if (!cells.Empty(ColResponsibilityDate)) item->SetResponsibilityDate(cells.Date(ColResponsibilityDate));
  if (!cells.Empty(ColCheckInDate)) item->SetCheckInDate(cells.Date(ColCheckInDate));
  if (!cells.Empty(ColAcceptedDate)) item->SetAcceptedDate(cells.Date(ColAcceptedDate));
  if (!cells.Empty(ColLicenseNumber)) item->SetLicenseNumber(cells.Text(ColLicenseNumber));
  if (!cells.Empty(ColUsefulLife)) item->SetUsefulLife(cells.Integer(ColUsefulLife));
  if (!cells.Empty(ColBrand)) {
    item->SetBrand(codeRecord(TCatalogueKind::Brand, &TReferenceCatalogue::FindBrand,
                              ResolveCode(cells.Text(ColBrand), TCatalogueKind::Brand)));
  }
  if (!cells.Empty(ColCostCenter)) {
    auto costCenter = codeRecord(TCatalogueKind::CostCenter, &TReferenceCatalogue::FindCostCenter,
                                 ResolveCode(cells.Text(ColCostCenter), TCatalogueKind::CostCenter));
    if (!costCenter) {
      ++summary_.missingCostCenters;
      SaveError(runlog::Format(runlog::CostCenterMissing, cells.Text(ColCostCenter), item->Name()));
    }
    item->SetCostCenter(std::move(costCenter));
  }
  item->SetGroupingId(cells.Empty(ColGroupingId) ? -1 : cells.Integer(ColGroupingId));

  auto profile = std::make_unique<TProfileItem>();
  for (const auto& location : LocationColumns) {
    if (cells.Empty(location.column)) continue;
    const std::string codeValue = ResolveCode(cells.Text(location.column), location.kind);
    ((*profile).*location.set)(codeRecord(location.kind, location.find, codeValue));
  }
  if (!cells.Empty(ColAddress)) profile->SetAddress(cells.Text(ColAddress));

  if (!cells.Empty(ColDepreciation)) {
    if (auto method = DepreciationFromCode(cells.Integer(ColDepreciation))) {
      item->SetDepreciationMethod(*method);
    } else {
      SaveError(runlog::Format(runlog::DepreciationInvalid, cells.Text(ColDepreciation), item->Name(), row - 2));
    }
  }
  if (!cells.Empty(ColResidualValue)) item->SetResidualValue(cells.Real(ColResidualValue));
  if (!cells.Empty(ColUsefulLife2)) item->SetUsefulLife(cells.Integer(ColUsefulLife2));

  std::string message;
  int resultCode = 0;
  TConfigurationItemCatalogue::Instance().InsertItem(*item, *profile, message, resultCode);
  view_.ProcessMessages();
  if (resultCode == 0) {
    StoreFollowUps(sheet, row, *item);
    return true;
  }
  if (resultCode == 1) {
    ++summary_.namesTaken;
    SaveError(runlog::Format(runlog::NameTaken, name, row - 2));
  } else {
    ++summary_.refused;
    SaveError(runlog::Format(runlog::Refused, name, message, row - 2));
  }
  return false;
}

// What is written once the item is stored: support links, additional values and the
// CI-profile link. The "stored" line follows when the row's work is committed.
void TFrmWizard::StoreFollowUps(const Worksheet& sheet, int row, const TItemCI& item) {
  const CellReader cells(sheet, row);
  const std::string itemId = std::to_string(item.CIId());
  std::string message;
  int code = 0;
  auto& supports = TCountableSupportCatalogue::Instance();
  if (!cells.Empty(ColSupportType2)) {
    supports.AddSupportDocType2(cells.Integer(ColSupportType2), item.CIId(), message, code);
  }
  if (!cells.Empty(ColSupportType1)) {
    supports.AddSupportDocType1(cells.Integer(ColSupportType1), item.CIId(), message, code);
  }
  const int columnCount = sheet.CurrentRegion().columns;
  for (int column = LastFixedColumn + 1; column <= columnCount; ++column) {
    if (!cells.Empty(column)) {
      SaveAdditionalValue(itemId, sheet.Text(1, column), cells.Text(column));
    }
  }
  view_.ProcessMessages();
  if (!cells.Empty(ColCiProfile)) {
    AddGroupProfile(ResolveCode(cells.Text(ColCiProfile), TCatalogueKind::CiProfile), itemId);
  }
}

}  // namespace quorvix

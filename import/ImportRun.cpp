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
#include "domain/UCatalogueReference.h"
#include "domain/UClassConfigurationItem.h"
#include "domain/UClassProfileItem.h"
#include "import/ColumnRules.h"
#include "import/RowCells.h"
#include "import/RowTransaction.h"
#include "import/RunCache.h"
#include "import/RunLogTexts.h"
#include "workbook/Workbook.h"

namespace quorvix {

namespace {

// The final page's sentence.
constexpr const char* kAllStored = "El proceso ha terminado satisfactoriamente";
constexpr const char* kSomeStored = "La importación terminó con observaciones: %d de %d guardados. Revise el registro.";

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
const ColumnRule ItemColumns[] = {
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
    {ColDepartment, SetReference<TCatalogueKind::Department, &TReferenceCatalogue::FindDepartment, &TProfileItem::SetDepartment>},
    {ColNumberDep, SetReference<TCatalogueKind::NumberDep, &TReferenceCatalogue::FindNumberDep, &TProfileItem::SetNumberDep>},
    {ColCountry, SetReference<TCatalogueKind::Country, &TReferenceCatalogue::FindCountry, &TProfileItem::SetCountry>},
    {ColCity, SetReference<TCatalogueKind::City, &TReferenceCatalogue::FindCity, &TProfileItem::SetCity>},
    {ColSite, SetReference<TCatalogueKind::Site, &TReferenceCatalogue::FindSite, &TProfileItem::SetSite>},
    {ColBuilding, SetReference<TCatalogueKind::Building, &TReferenceCatalogue::FindBuilding, &TProfileItem::SetBuilding>},
    {ColFloor, SetReference<TCatalogueKind::Floor, &TReferenceCatalogue::FindFloor, &TProfileItem::SetFloor>},
    {ColCompany, SetReference<TCatalogueKind::Company, &TReferenceCatalogue::FindCompany, &TProfileItem::SetCompany>},
    {ColAddress, SetText<&TProfileItem::SetAddress>},
    {ColDepreciation, SetDepreciation},
    {ColResidualValue, SetReal<&TItemCI::SetResidualValue>},
    {ColUsefulLife2, SetInteger<&TItemCI::SetUsefulLife>},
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
        // Undone here, not by the transaction's end, so that a rollback that fails ends
        // the run.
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
  ShowOutcome();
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

// What the run did, in the window's summary, and on the final page in one sentence: the
// usual one when every row read was stored, else how many were.
void TFrmWizard::ShowOutcome() {
  view_.ShowOutcome(summary_, LogFile.Path().string());
  if (summary_.stored == summary_.rowsRead) {
    view_.SetText(Control::Label9, kAllStored);
  } else {
    view_.SetText(Control::Label9, runlog::Format(kSomeStored, summary_.stored, summary_.rowsRead));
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
  ShowOutcome();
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

  TItemRow itemRow(*this, summary_, cells, row - 2);
  itemRow.item.SetUserIdCreation(1);
  itemRow.item.SetProjectId(ProjectId);
  for (const auto& rule : ItemColumns) {
    if (rule.runs == Runs::EveryRow || !cells.Empty(rule.column)) rule.apply(itemRow, rule.column);
  }

  std::string message;
  int resultCode = 0;
  TConfigurationItemCatalogue::Instance().InsertItem(itemRow.item, itemRow.profile, message, resultCode);
  view_.ProcessMessages();
  if (resultCode == 0) {
    StoreFollowUps(sheet, row, itemRow.item);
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

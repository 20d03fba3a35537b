// The import run: every data row of the workbook's active sheet becomes a configuration
// item with its location profile, stored through the CMDB's procedures.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "Tools/Csv.h"
#include "Tools/Errors.h"
#include "Tools/OneLine.h"
#include "Tools/Trim.h"
#include "app/FrmFirstStep.h"
#include "db/DBManagerClass.h"
#include "db/Dialect.h"
#include "domain/UCatalagueTypeCase.h"
#include "domain/UCatalogueConfigurationItem.h"
#include "domain/UCatalogueCountableSupport.h"
#include "domain/UCatalogueReference.h"
#include "domain/UClassConfigurationItem.h"
#include "domain/UClassProfileItem.h"
#include "domain/USequence.h"
#include "import/ColumnRules.h"
#include "import/Preview.h"
#include "import/RowCells.h"
#include "import/RowTransaction.h"
#include "import/RowsInFlight.h"
#include "import/RunCache.h"
#include "import/RunLogTexts.h"
#include "import/StoreVerdict.h"
#include "import/WaitingWrites.h"
#include "import/WizardLookups.h"
#include "workbook/ImportForms.h"
#include "workbook/Workbook.h"

namespace quorvix {

namespace {

// The final page's sentence.
constexpr const char* kAllStored = "El proceso ha terminado satisfactoriamente";
constexpr const char* kSomeStored = "La importación terminó con observaciones: %d de %d guardados. Revise el registro.";

// What the running panel says: a preview writes nothing.
constexpr const char* kRunning = "Proceso en ejecución";
constexpr const char* kPreviewRunning = "Revisión en curso: no se guarda nada";

// The table whose counter gives the CI-profile links their keys.
constexpr const char* kProfileLinkTable = "CI_GROUP_PROFILE_ITEM";

// Connections of an engine that renews them during an import (Oracle) are renewed after
// this many attempted items.
constexpr int ReconnectEvery = 300;

bool RenewsConnectionDuringImport(const std::string& engineName) {
  const TEngineDialect* engine = EngineNamed(engineName);
  return engine != nullptr && engine->renewsConnectionDuringImport;
}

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
  sheetColumns_.reset();
  rejected_.clear();
  rejectedSheet_.reset();
  rejectedRows_.clear();
  rejectedFailure_.clear();
  currentRecord_ = 0;
  stopAsked_ = false;
  // Each run has a log of its own, and its report beside it.
  LogFile.BeginRun();
  if (logObserver_) logObserver_(runlog::Started);
  preview_ = previewRequested_ ? std::make_shared<TPreview>(summary_) : nullptr;
  StartReport();
  const TRoundTripSavings savings = TDBManager::Instance().RoundTripSavings();
  Cache().Start(savings.runCache);
  CategoryId = dtsCategory.Rows().FieldByName("FL_INT_TYPE_ITEM_ID").AsInteger();
  LoadVendors();
  // A text date is read in one order, whoever runs the import and from where.
  const ImportForms forms = FormsForImport(environment_.settingsFolder, environment_.dateOrder);
  summary_.dateOrder = std::string(DateOrderWords(forms.order)) + " (" + DateOrderCode(forms.order) + ")";
  runWorkbook_ = TrimBlanksAndControls(view_.GetText(Control::btEditFileName));
  ExcelApp = std::make_unique<Workbook>(Workbook::Open(runWorkbook_, forms.forms));
  const Worksheet& sheet = ExcelApp->ActiveSheet();
  // A sheet whose columns cannot be placed is refused before anything is written.
  sheetColumns_ = TColumnMap::Of(sheet, runWorkbook_);
  const int dataRows = std::max(sheet.CurrentRegion().rows - 2, 0);
  summary_.ending.dataRows = dataRows;
  view_.SetProgressMax(dataRows);

  if (preview_) SaveError(runlog::PreviewStarted);
  view_.SetText(Control::Label11, preview_ ? kPreviewRunning : kRunning);
  SaveError(runlog::Format(runlog::DateOrderUsed, std::string(DateOrderWords(forms.order)),
                           std::string(DateOrderCode(forms.order))));
  view_.SetVisible(Control::pnlExecute, true);
  Importing = true;
  // The project, the category and the kind of run stay as chosen for the whole run, its
  // yields included.
  view_.SetEnabled(Control::cxelCBProject, false);
  view_.SetEnabled(Control::dbltvCategory, false);
  view_.SetEnabled(Control::cbPreview, false);
  view_.SetEnabled(Control::cbSkipBadRows, false);

  for (const int column : sheetColumns_->AdditionalColumns()) {
    DefineAdditionalField(sheet.Text(1, column), sheet.Text(2, column));
    if (StopWanted()) {
      StopRun(0, dataRows);
      return;
    }
  }
  FieldDefinitions = TCatalogueTypeCase::Instance().GetFields(ProjectId, TableName, CategoryId);
  ImportRows(sheet, savings);
}

void TFrmWizard::ImportRows(const Worksheet& sheet, const TRoundTripSavings& savings) {
  const int rowCount = sheet.CurrentRegion().rows;
  const int dataRows = std::max(rowCount - 2, 0);
  int attempted = 0;
  const int connections = preview_ ? 1 : ConnectionsForImport(environment_.settingsFolder, environment_.connections);
  const std::string engine = view_.GetText(Control::dxPickEditEngine);
  inFlight_ = std::make_shared<TRowsInFlight>();
  const auto openConnections = [&] {
    if (const auto refused = inFlight_->Open(connections, ConnectionString, engine)) {
      SaveError(runlog::Format(runlog::FewerConnections, connections, 1, OneLine(*refused), 1));
    }
  };
  openConnections();
  // However the rows end, a row still in flight lands (its lines written when it was
  // stored) and the run's first connection is current again.
  struct TLandAtEnd {
    TFrmWizard& wizard;
    ~TLandAtEnd() { wizard.LandRowInFlight(); }
  } const land{*this};
  for (int row = 3; row <= rowCount; ++row) {
    const TImportSummary summaryBefore = summary_;
    const int attemptedBefore = attempted;
    const bool rowInFlight = inFlight_->Flying();
    if (rowInFlight) TDBManager::Instance().MakeCurrent(inFlight_->Other());
    currentRecord_ = row - 2;
    ++summary_.rowsRead;
    held_.emplace();
    // The name as the sheet has it: a name that does not convert is the row's error, raised
    // when the row is read.
    ReportBegin(row, ShownText(sheet, row, sheetColumns_->Column(ColName)));
    rowAdditions_.clear();
    waiting_.reset();
    // The row is stored whole or not at all; an error that ends the run rolls it back
    // on its way out.
    auto transaction = std::make_unique<TRowTransaction>(savings.rowTransactions);
    std::exception_ptr ended;
    const std::optional<TRowOutcome> outcome = ReadRow(sheet, row, attempted, *transaction, ended);

    if (rowInFlight) {
      int restartRow = 0;
      const TSettled settled = SettleRowBefore(row, summaryBefore, attempted, transaction, dataRows, restartRow);
      if (settled == TSettled::MadeAgain) {
        row = restartRow - 1;
        continue;
      }
      if (settled == TSettled::Stopped) return;
    }
    if (ended) {
      // The error ends the run; its row is one that failed.
      transaction.reset();
      ++summary_.failedRows;
      WriteHeld();
      std::rethrow_exception(ended);
    }
    if (outcome) {
      const bool reconnectDue =
          attempted >= ReconnectEvery && RenewsConnectionDuringImport(view_.GetText(Control::dxPickEditEngine));
      if (*outcome == TRowOutcome::Stored && !reconnectDue && MayFly(sheet, row, *transaction)) {
        inFlight_->Launch({row, currentItemName_, storedItemId_, std::move(transaction), std::move(*held_),
                           summaryBefore, attemptedBefore, TDBManager::Instance().GetConnection(), nullptr, false});
        held_.reset();
        continue;
      }
      if (!preview_) KeepRow(*transaction, sheet, row);
      if (*outcome == TRowOutcome::Stored || *outcome == TRowOutcome::WouldStore) ++summary_.stored;
      FinishRow(*outcome, row - 2, currentItemName_, storedItemId_);
      if (reconnectDue) {
        attempted = 0;
        WriteHeld();
        inFlight_->Close();
        Reconnect();
        openConnections();
      }
    }
    WriteHeld();
    view_.SetProgressPosition(row - 2);
    view_.ProcessMessages();
    if (StopWanted()) {
      inFlight_->Close();
      StopRun(row - 2, dataRows);
      return;
    }
  }
  inFlight_->Close();
  EndRun();
}

// A stored row's COMMIT may go on its connection while the next row is read on the other
// when the next row's name check came with its store and it added no name, so the next
// row reads nothing it wrote.
bool TFrmWizard::MayFly(const Worksheet& sheet, int row, const TRowTransaction& transaction) const {
  if (StopWanted() || !inFlight_->MayFly(transaction) || !rowAdditions_.empty() || !nextNameTaken_) return false;
  const std::optional<std::string> next = NextRowName(sheet, row);
  return next && nextNameTaken_->first == *next;
}

// The next row's name, for its name check sent ahead with this row's work; none after the
// last row, or when the name does not convert: that is the next row's error, raised when
// that row is read, after this row has ended.
std::optional<std::string> TFrmWizard::NextRowName(const Worksheet& sheet, int row) const {
  if (row >= sheet.CurrentRegion().rows) return std::nullopt;
  try {
    return CellReader(sheet, *sheetColumns_, row + 1).Text(ColName);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

// The row in hand, read but not kept, is dropped with its lines: it is made again, or was
// never shown to the user.
void TFrmWizard::DropRowInHand(std::unique_ptr<TRowTransaction>& transaction, int fromSheetRow) {
  transaction.reset();
  held_.reset();
  nextNameTaken_.reset();
  ForgetRejectedFrom(fromSheetRow);
}

TFrmWizard::TSettled TFrmWizard::SettleRowBefore(int row, const TImportSummary& summaryBefore, int& attempted,
                                                 std::unique_ptr<TRowTransaction>& transaction, int dataRows,
                                                 int& restartRow) {
  TRowsInFlight::Row before = inFlight_->Settle();
  if (before.error) {
    DropRowInHand(transaction, before.madeAgain ? before.sheetRow : row);
    if (before.madeAgain) {
      // Made again one statement after another, this row after it.
      summary_ = before.summaryBefore;
      attempted = before.attemptedBefore;
      Cache().Clear();
      TDBManager::Instance().MakeCurrent(before.connection);
      restartRow = before.sheetRow;
      return TSettled::MadeAgain;
    }
    // Its COMMIT's error ends the run there, as it would have without this row.
    summary_ = summaryBefore;
    ++summary_.failedRows;
    currentRecord_ = before.sheetRow - 2;
    held_ = std::move(before.held);
    WriteHeld();
    std::rethrow_exception(before.error);
  }
  FinishRowInFlight(before.sheetRow, before.name, before.itemId, before.held);
  if (!StopWanted()) return TSettled::Landed;
  // Asked while the row before was in flight, its lines not yet shown: the run stops after
  // that row, and this one, not stored, is not read, as it was not to the user.
  DropRowInHand(transaction, row);
  summary_ = summaryBefore;
  ++summary_.stored;
  inFlight_->Close();
  StopRun(before.sheetRow - 2, dataRows);
  return TSettled::Stopped;
}

// A row that failed by itself (a list error; with skipBadRows_, a cell that does not
// convert) leaves nothing: its writes are undone, with the codes and statuses it added,
// and the run goes on with the next row. A rollback that fails ends the run.
void TFrmWizard::SetRowAside(TRowTransaction& transaction, const std::string& line, const std::string& problem,
                             std::exception_ptr& ended) {
  try {
    // Undone here, not by the transaction's end, so that a rollback that fails ends the run.
    transaction.Rollback();
    Cache().Clear();
    ++summary_.failedRows;
    SaveError(line);
    ReportEnd(TRowOutcome::Failed);
    rejected_.push_back({currentRecord_ + 2, RejectedReason(currentRecord_ + 2, problem)});
  } catch (...) {
    ended = std::current_exception();
  }
}

void TFrmWizard::ForgetRejectedFrom(int sheetRow) {
  std::erase_if(rejected_, [sheetRow](const TRejectedRow& row) { return row.sheetRow >= sheetRow; });
}

// A run that left nothing to correct writes no workbook: a file of that name stays as it was.
void TFrmWizard::WriteRejected() {
  if (!ExcelApp) return;
  KeepRejectedRows();
  if (!rejectedFile_ || rejected_.empty()) return;
  try {
    WriteRejectedRows(*rejectedFile_, ExcelApp->ActiveSheet(), rejected_);
  } catch (const std::runtime_error& error) {
    rejectedFailure_ = error.what();
    SaveError(error.what());
  }
}

// The rows to correct, with the header rows, copied out of the workbook before it is let
// go: rows 1 and 2, then each row in turn.
void TFrmWizard::KeepRejectedRows() {
  rejectedSheet_.reset();
  rejectedRows_.clear();
  if (rejected_.empty()) return;
  const Worksheet& sheet = ExcelApp->ActiveSheet();
  const int columns = sheet.CurrentRegion().columns;
  SheetCells cells;
  const auto copy = [&](int from, std::uint32_t to) {
    for (int column = 1; column <= columns; ++column) {
      const CellValue value = sheet.Value(from, column);
      if (!value.IsEmpty()) cells.Add(to, static_cast<std::uint32_t>(column), value);
    }
  };
  copy(1, 1);
  copy(2, 2);
  std::uint32_t row = 3;
  for (const TRejectedRow& rejected : rejected_) {
    copy(rejected.sheetRow, row);
    rejectedRows_.push_back({static_cast<int>(row++), rejected.reason});
  }
  rejectedSheet_ = std::make_unique<Worksheet>(sheet.Name(), std::move(cells), sheet.Forms());
}

void TFrmWizard::BtSaveRejectedClick() {
  if (!rejectedSheet_ || Importing) return;
  const auto path =
      view_.SaveFileDialog("Libro de Excel|*.xlsx", "xlsx", BesideWorkbook("por-corregir.xlsx", "-por-corregir.xlsx"));
  if (!path || RefuseSavingOverWorkbook(*path, "las filas por corregir")) return;
  WriteRejectedRows(*path, *rejectedSheet_, rejectedRows_);
}

// The row read and stored up to its COMMIT: its outcome, or none when it was set aside,
// or ended the run (ended then holds the error, to be raised once the row in flight, if
// any, has ended).
std::optional<TRowOutcome> TFrmWizard::ReadRow(const Worksheet& sheet, int row, int& attempted,
                                               TRowTransaction& transaction, std::exception_ptr& ended) {
  try {
    const TRowOutcome outcome = ImportRow(sheet, row, attempted, transaction);
    // A preview's row has only read; nothing of it is kept either way.
    if (preview_) transaction.Rollback();
    return outcome;
  } catch (const ListError& error) {
    SetRowAside(transaction, runlog::Format(runlog::ListError, OneLine(error.what())), OneLine(error.what()), ended);
  } catch (const ConversionError& error) {
    if (skipBadRows_) {
      SetRowAside(transaction, runlog::Format(runlog::RowSetAside, error.what(), row - 2), error.what(), ended);
    } else {
      ended = std::current_exception();
    }
  } catch (...) {
    ended = std::current_exception();
  }
  return std::nullopt;
}

// The row's COMMIT on its own connection, the next row's name check with it; an error
// there ends the run, the row one that failed.
void TFrmWizard::KeepRow(TRowTransaction& transaction, const Worksheet& sheet, int row) {
  try {
    if (!inFlight_->Used() && transaction.KeepsWritesForCommit()) {
      if (const std::optional<std::string> next = NextRowName(sheet, row)) {
        // The next row's name check goes with this row's COMMIT; its answer waits for it.
        const TWithStatement asking(TWithStatement::Mode::Ask);
        TConfigurationItemCatalogue::Instance().ExistsByName(-1, *next, 1);
      }
    }
    CommitRow(transaction, sheet, row);
    summary_.added.insert(summary_.added.end(), rowAdditions_.begin(), rowAdditions_.end());
  } catch (...) {
    ++summary_.failedRows;
    WriteHeld();
    throw;
  }
}

void TFrmWizard::ReportBegin(int sheetRow, const std::string& name) {
  if (!report_) return;
  const auto report = report_;
  const int record = sheetRow - 2;
  held_->push_back([report, sheetRow, record, name] { report->BeginRow(sheetRow, record, name); });
}

void TFrmWizard::ReportEnd(TRowOutcome outcome, std::optional<int> itemId) {
  if (!report_) return;
  const auto report = report_;
  if (!held_) {
    report->EndRow(outcome, itemId);
    return;
  }
  held_->push_back([report, outcome, itemId] { report->EndRow(outcome, itemId); });
}

void TFrmWizard::WriteHeld() {
  if (!held_) return;
  auto held = std::move(*held_);
  held_.reset();
  for (const auto& write : held) write();
}

void TFrmWizard::FinishRow(TRowOutcome outcome, int record, const std::string& name, int itemId) {
  if (outcome == TRowOutcome::Stored || outcome == TRowOutcome::WouldStore) {
    SaveError(runlog::Format(preview_ ? runlog::WouldStore : runlog::Stored, name, record));
    view_.ProcessMessages();
  }
  ReportEnd(outcome, outcome == TRowOutcome::Stored ? std::optional<int>(itemId) : std::nullopt);
}

void TFrmWizard::FinishRowInFlight(int sheetRow, const std::string& name, int itemId,
                                   std::vector<std::function<void()>>& held) {
  auto inHand = std::exchange(held_, std::move(held));
  ++summary_.stored;
  FinishRow(TRowOutcome::Stored, sheetRow - 2, name, itemId);
  WriteHeld();
  held_ = std::move(inHand);
  view_.SetProgressPosition(sheetRow - 2);
}

void TFrmWizard::LandRowInFlight() {
  if (!inFlight_) return;
  try {
    if (inFlight_->Flying()) {
      TRowsInFlight::Row row = inFlight_->Settle();
      if (!row.error) FinishRowInFlight(row.sheetRow, row.name, row.itemId, row.held);
    }
  } catch (const std::exception&) {
    // The error on its way out is the one the run ends with.
  }
  inFlight_->Close();
}

// The run yielded and was asked to stop: it stops where it stands, cleanly, without the
// closing question. The window was closed (or a signal asked to stop): the log closes with
// it. Cancelar asked: the outcome so far is shown and the wizard stays for another run, as
// after a run an error ended.
void TFrmWizard::StopRun(int handledRows, int dataRows) {
  ReleaseImportLock();
  WriteRejected();
  summary_.ending.record = handledRows;
  if (!closed_) {
    summary_.ending.kind = TRunEndKind::StoppedByUser;
    SaveError(runlog::Format(runlog::StoppedByUser, handledRows, dataRows));
  } else if (stopSignal_.empty()) {
    summary_.ending.kind = TRunEndKind::StoppedOnClose;
    SaveError(runlog::Format(runlog::Stopped, handledRows, dataRows));
  } else {
    summary_.ending.kind = TRunEndKind::StoppedBySignal;
    summary_.ending.signal = stopSignal_;
    SaveError(runlog::Format(runlog::StoppedBySignal, stopSignal_, handledRows, dataRows));
  }
  ReportRowsNotRead(handledRows);
  preview_.reset();
  ExcelApp.reset();
  Importing = false;
  if (closed_) {
    LogFile.Close();
    return;
  }
  // The log is complete on disk for "Abrir registro".
  WriteOutLog();
  view_.SetVisible(Control::pnlExecute, false);
  ShowOutcome();
  LetChooseAgain();
}

void TFrmWizard::Reconnect() {
  // The session holding the import lock stays open beside the new one until the run ends:
  // another run never finds the lock free in between.
  TDBManager::Instance().Renew(ConnectionString);
  Cache().Clear();
  LoadVendors();
  FieldDefinitions = TCatalogueTypeCase::Instance().GetFields(ProjectId, TableName, CategoryId);
}

void TFrmWizard::NoteAdded(const std::string& kind, const std::string& name) {
  TAddition addition{kind, name, currentRecord_};
  // A preview keeps nothing either way; what it would add counts for the rows after.
  if (preview_ || currentRecord_ == 0) {
    summary_.added.push_back(std::move(addition));
  } else {
    rowAdditions_.push_back(std::move(addition));
  }
}

void TFrmWizard::EndRun() {
  ReleaseImportLock();
  WriteRejected();
  SaveError(runlog::Finished);
  // The log is whole on disk while the outcome is shown ("Abrir registro" reads it).
  WriteOutLog();
  ExcelApp.reset();
  Importing = false;
  view_.SetVisible(Control::pnlExecute, false);
  ShowOutcome();
  if (preview_) {
    // No closing question: the page stays for the run itself.
    preview_.reset();
    LetChooseAgain();
    return;
  }
  if (view_.AskYesNo(Translator1.Text("MsgImportMore"))) {
    SetPageIndex(0);
    view_.SetText(Control::btEditFileName, "");
    view_.SetText(Control::dbltvCategory, "");
    view_.SetText(Control::cxelCBProject, "");
    view_.SetAnimating(false);
    view_.SetEnabled(Control::cxelCBProject, true);
    view_.SetEnabled(Control::dbltvCategory, true);
    view_.SetEnabled(Control::cbPreview, true);
    view_.SetEnabled(Control::cbSkipBadRows, true);
    view_.SetProgressPosition(0);
  }
}

void TFrmWizard::LetChooseAgain() {
  view_.SetAnimating(false);
  view_.SetEnabled(Control::cxelCBProject, true);
  view_.SetEnabled(Control::dbltvCategory, true);
  view_.SetEnabled(Control::cbPreview, true);
  view_.SetEnabled(Control::cbSkipBadRows, true);
  view_.SetEnabled(Control::BtBack, true);
  view_.SetEnabled(Control::BtNext, true);
  // Next was disabled under the keyboard at the run's start, which moved it to Cancelar.
  view_.FocusControl(Control::BtNext);
}

// Every run has a report: the one handed for it, else one beside its run log.
void TFrmWizard::StartReport() {
  report_ = std::move(nextReport_);
  if (!report_ && environment_.reportBesideLog && LogFile.IsOpen()) {
    report_ = std::make_shared<TRowReport>(std::filesystem::path(LogFile.Path()).replace_extension(".csv"),
                                           CsvSeparatorOfLocale());
  }
}

void TFrmWizard::ReportRowsNotRead(int lastHandledRecord) {
  if (!report_ || !ExcelApp) return;
  const Worksheet& sheet = ExcelApp->ActiveSheet();
  const int rowCount = sheet.CurrentRegion().rows;
  for (int row = lastHandledRecord + 3; row <= rowCount; ++row) {
    report_->AddNotRead(row, row - 2, ShownText(sheet, row, sheetColumns_ ? sheetColumns_->Column(ColName) : ColName));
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
  // A preview never takes the lock.
  if (preview_) return;
  try {
    TDBManager::Instance().UnlockImports();
  } catch (const DatabaseError&) {
    // A session that is gone has let the lock go with it.
  }
}

void TFrmWizard::ReleaseAfterError(const std::exception& error) {
  ReleaseImportLock();
  summary_.ending.kind = TRunEndKind::Failed;
  summary_.ending.record = currentRecord_;
  summary_.ending.badCell = !skipBadRows_ && dynamic_cast<const ConversionError*>(&error) != nullptr;
  if (currentRecord_ > 0) {
    // The row that ended the run is one to correct, whatever ended it.
    rejected_.push_back({currentRecord_ + 2, RejectedReason(currentRecord_ + 2, OneLine(error.what()))});
    WriteRejected();
    SaveError(runlog::Format(runlog::Interrupted, currentRecord_, OneLine(error.what())));
  } else {
    SaveError(runlog::Format(runlog::InterruptedAtStart, OneLine(error.what())));
  }
  // The report keeps the row in hand and names the rows after it; a report that cannot
  // be written is told in the log, the error that ended the run stays the one shown.
  if (report_) {
    try {
      report_->EndRow(TRowOutcome::Failed);
      ReportRowsNotRead(currentRecord_);
    } catch (const TReportError& reportError) {
      LogFile.SaveError(reportError.what());
    }
  }
  preview_.reset();
  // The lines that tell how the run ended reach the disk now, whatever becomes of the
  // program after the error.
  WriteOutLog();
  ExcelApp.reset();
  Importing = false;
  view_.SetVisible(Control::pnlExecute, false);
  ShowOutcome();
  LetChooseAgain();
  if (closed_) {
    LogFile.Close();
  }
}

TRowOutcome TFrmWizard::ImportRow(const Worksheet& sheet, int row, int& attempted, TRowTransaction& transaction) {
  const CellReader cells(sheet, *sheetColumns_, row);
  view_.SetAnimating(true);
  view_.SetEnabled(Control::cxelCBProject, false);
  view_.SetEnabled(Control::dbltvCategory, false);

  const std::string name = cells.Text(ColName);
  currentItemName_ = name;
  auto& items = TConfigurationItemCatalogue::Instance();
  // The check may have come with the row before's store, inside its transaction.
  const std::optional<std::pair<std::string, bool>> checked = std::exchange(nextNameTaken_, std::nullopt);
  const bool taken = checked && checked->first == name ? checked->second : items.ExistsByName(-1, name, 1);
  if (taken || (preview_ && preview_->NameStored(name))) {
    ++summary_.namesTaken;
    SaveError(runlog::Format(runlog::NameTaken, name, row - 2));
    return TRowOutcome::AlreadyThere;
  }
  // The name check only reads; the transaction holds what the row writes and reads since.
  transaction.Begin();
  ++attempted;

  TWizardLookups lookups(*this);
  TItemRow itemRow(lookups, summary_, cells, row - 2);
  itemRow.item.SetUserIdCreation(1);
  itemRow.item.SetProjectId(ProjectId);
  ApplyColumnRules(itemRow);

  if (preview_) {
    preview_->StoreName(name);
    PreviewFollowUps(sheet, row);
    return TRowOutcome::WouldStore;
  }
  // With two connections the next row's name check comes in the store's message too: it
  // sees this row's item, and the next row may start before this row's COMMIT has ended.
  const std::optional<std::string> nextName =
      inFlight_ && inFlight_->Used() && transaction.KeepsWritesForCommit() ? NextRowName(sheet, row) : std::nullopt;
  {
    const TWithStatement following(TWithStatement::Mode::Follow);
    // The CI-profile link's key, which its write needs, comes in the store's message.
    if (!cells.Empty(ColCiProfile) && Cache().Enabled()) NextSequenceValue(kProfileLinkTable);
    if (nextName) items.ExistsByName(-1, *nextName, 1);
  }
  std::string message;
  int resultCode = 0;
  items.InsertItem(itemRow.item, itemRow.profile, message, resultCode);
  if (nextName) nextNameTaken_.emplace(*nextName, items.ExistsByName(-1, *nextName, 1));
  view_.ProcessMessages();
  const TStoreVerdict verdict = VerdictOfStore(resultCode, name, message, row - 2);
  switch (verdict.outcome) {
    case TRowOutcome::Stored:
      storedItemId_ = itemRow.item.CIId();
      StoreFollowUps(sheet, row, itemRow.item, transaction);
      break;
    case TRowOutcome::AlreadyThere:
      ++summary_.namesTaken;
      SaveError(verdict.logLine);
      break;
    default:
      ++summary_.refused;
      SaveError(verdict.logLine);
      rejected_.push_back({row, RejectedReason(row, verdict.logLine)});
      break;
  }
  return verdict.outcome;
}

// What is written once the item is stored: support links, additional values and the
// CI-profile link. The "stored" line follows when the row's work is committed.
//
// Where the connection can, these writes wait and go with the row's COMMIT, in one
// message: the link's code and key, whose answers the link needs, are asked for first.
// Should they fail there, the row's work returns to before them and they are made again
// one by one (CommitRow), what they logged the first time dropped from the row's held
// lines, so that the run goes on, or ends, as it would have.
void TFrmWizard::StoreFollowUps(const Worksheet& sheet, int row, const TItemCI& item, TRowTransaction& transaction) {
  if (!transaction.KeepsWritesForCommit() || !Cache().Enabled()) {
    WriteFollowUps(sheet, row, item.CIId(), std::nullopt);
    return;
  }
  const CellReader cells(sheet, *sheetColumns_, row);
  auto waiting = std::make_shared<TWaitingWrites>();
  if (!cells.Empty(ColCiProfile)) {
    const std::size_t before = rowAdditions_.size();
    // The key first: it came with the store, and is taken before any other statement goes.
    const int key = NextSequenceValue(kProfileLinkTable);
    waiting->profile.emplace(ResolveCode(cells.Text(ColCiProfile), TCatalogueKind::CiProfile), key);
    waiting->profileAdditions.assign(rowAdditions_.begin() + static_cast<std::ptrdiff_t>(before), rowAdditions_.end());
    rowAdditions_.resize(before);
  }
  waiting->additionsBefore = rowAdditions_.size();
  waiting->heldBefore = held_ ? held_->size() : 0;
  {
    const TWithStatement kept(TWithStatement::Mode::Keep);
    WriteFollowUps(sheet, row, item.CIId(), waiting->profile);
  }
  rowAdditions_.insert(rowAdditions_.end(), waiting->profileAdditions.begin(), waiting->profileAdditions.end());
  waiting_ = std::move(waiting);
}

void TFrmWizard::WriteFollowUps(const Worksheet& sheet, int row, int itemId,
                                const std::optional<std::pair<std::string, int>>& profile) {
  const CellReader cells(sheet, *sheetColumns_, row);
  const std::string itemIdText = std::to_string(itemId);
  std::string message;
  int code = 0;
  auto& supports = TCountableSupportCatalogue::Instance();
  if (!cells.Empty(ColSupportType2)) {
    supports.AddSupportDocType2(cells.Integer(ColSupportType2), itemId, message, code);
  }
  if (!cells.Empty(ColSupportType1)) {
    supports.AddSupportDocType1(cells.Integer(ColSupportType1), itemId, message, code);
  }
  for (const int column : sheetColumns_->AdditionalColumns()) {
    if (!cells.AdditionalEmpty(column)) {
      SaveAdditionalValue(itemIdText, sheet.Text(1, column), cells.AdditionalText(column));
    }
  }
  view_.ProcessMessages();
  if (profile) {
    AddGroupProfile(profile->first, itemIdText, profile->second);
  } else if (!cells.Empty(ColCiProfile)) {
    AddGroupProfile(ResolveCode(cells.Text(ColCiProfile), TCatalogueKind::CiProfile), itemIdText);
  }
}

void TFrmWizard::CommitRow(TRowTransaction& transaction, const Worksheet& sheet, int row) {
  const std::shared_ptr<TWaitingWrites> waiting = std::exchange(waiting_, nullptr);
  try {
    transaction.Commit();
  } catch (const DeferredWritesFailed&) {
    if (waiting) {
      // Made again one by one: what they add and log is what they add and log this time.
      if (held_) held_->resize(waiting->heldBefore);
      rowAdditions_.resize(waiting->additionsBefore);
      Cache().Clear();
      WriteFollowUps(sheet, row, storedItemId_, waiting->profile);
      rowAdditions_.insert(rowAdditions_.end(), waiting->profileAdditions.begin(), waiting->profileAdditions.end());
    }
    transaction.Commit();
  }
}

// The follow-ups' conversions and lookups, with what they would add noted; their writes
// are not sent.
void TFrmWizard::PreviewFollowUps(const Worksheet& sheet, int row) {
  const CellReader cells(sheet, *sheetColumns_, row);
  if (!cells.Empty(ColSupportType2)) cells.Integer(ColSupportType2);
  if (!cells.Empty(ColSupportType1)) cells.Integer(ColSupportType1);
  for (const int column : sheetColumns_->AdditionalColumns()) {
    if (!cells.AdditionalEmpty(column)) NoteAdditionalValue(sheet.Text(1, column), cells.AdditionalText(column));
  }
  if (!cells.Empty(ColCiProfile)) ResolveCode(cells.Text(ColCiProfile), TCatalogueKind::CiProfile);
}

}  // namespace quorvix

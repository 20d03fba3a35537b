#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Tools/UTypeCommon.h"
#include "app/CatalogueRows.h"
#include "app/RowReport.h"
#include "app/RunLog.h"
#include "app/Translator.h"
#include "app/WizardView.h"
#include "domain/UOpenResultSet.h"
#include "workbook/DateOrder.h"
#include "workbook/ImportLayout.h"
#include "workbook/RejectedRowsWriter.h"

namespace quorvix {

class TItemCI;
class TPreview;
class TRowReport;
struct TDiagnosis;
class TRowTransaction;
struct TWaitingWrites;
class TRowsInFlight;
class TRunCache;
class TStatusApp;
struct TRoundTripSavings;
class Workbook;
class Worksheet;

// Where the wizard finds what the platform would give it.
struct TWizardEnvironment {
  explicit TWizardEnvironment(std::filesystem::path settings = "/etc", std::filesystem::path program = {})
      : settingsFolder(std::move(settings)), programFolder(std::move(program)) {}

  std::filesystem::path settingsFolder;
  std::filesystem::path programFolder;
  // Where the run log goes instead of the folder the settings name.
  std::optional<std::filesystem::path> logsFolder;
  // A wizard that only lists projects and categories opens no workbook and keeps no run
  // log, so the last import's log stays as it was.
  bool listOnly = false;
  // Every run writes its per-row report beside its run log (Quorvix.csv beside
  // Quorvix.log), unless the caller hands it one (SetRowReport).
  bool reportBesideLog = true;
  // How text dates are read, over the settings and the locale (the command line's choice).
  std::optional<DateOrder> dateOrder;
  // The connections an import stores its rows on, over the settings (the command line's
  // choice).
  std::optional<int> connections;
};

// The wizard: four pages that lead from a welcome page through the database connection
// and the workbook to the project and category, then run the import. All of its logic
// lives here; the window only shows what the view interface is told.
class TFrmWizard {
public:
  static constexpr int PageCount = 4;

  TFrmWizard(IWizardView& view, TWizardEnvironment environment);
  ~TFrmWizard();
  TFrmWizard(const TFrmWizard&) = delete;
  TFrmWizard& operator=(const TFrmWizard&) = delete;

  // Runs an event handler the way the window toolkit's top-level handler does: an error
  // that escapes it is shown in an error box (with a full stop appended when its text
  // has none) and the program goes on.
  void HandleEvent(const std::function<void()>& handler);

  // Event handlers the window calls.
  void FormCreate();
  void FormClose();
  // Whether the window may close now: during a run the user is asked first, and a yes
  // stops the run after the row in hand as the window closes.
  bool FormCloseQuery();
  // The program was asked to stop (by the signal named): the window closes as FormClose
  // does, and a run in progress stops after the row in hand with a log line naming it.
  void StopForSignal(const std::string& signalName);
  // The login timeout of the connections the wizard makes, over the settings' own.
  void SetLoginTimeout(int seconds);
  // Whether the wizard holds an open connection to the CMDB.
  bool Connected() const;
  // Closes the wizard's connections and lets go of the database manager.
  void Disconnect();
  // Page two's entries connected as Next connects them, without the workbook, the project
  // list or the run log; the CMDB checked against what the program needs, writing
  // nothing; the connection closed after. A login that fails raises DatabaseError naming
  // the server, as Next's does.
  TDiagnosis Diagnose();
  void NotebookStepsPageChanged();
  void BtBackClick();
  void BtNextClick();
  // Cancelar: during a login it walks away from it, during a run it asks whether to stop
  // the run (which then ends after the row in hand, its outcome shown); otherwise it
  // closes the window.
  void BtCancelClick();
  void BtFinalizeClick();
  void dxPickEditEngineChange();
  void dxButton1Click();
  // Writes a blank workbook in the import layout where the user says, and names it as
  // the workbook to import once it is filled in.
  void BtTemplateClick();
  // Copies the last run's per-row report where the user says.
  void BtSaveReportClick();
  // "Guardar filas por corregir…": the last run's rows not stored for a reason the user can
  // fix, in a workbook the user names (WriteRejectedRows).
  void BtSaveRejectedClick();
  bool HasRejectedRows() const { return rejectedSheet_ != nullptr; }
  // The last run's rows to correct: how many, and why the workbook asked for them
  // (SetRejectedRowsFile) could not be written, if it could not (also in the run log).
  std::size_t RejectedRowCount() const { return rejectedRows_.size(); }
  const std::string& RejectedWriteFailure() const { return rejectedFailure_; }
  void cxelCBProjectPropertiesEditValueChanged();

  // The user chose a row of the project or category list (0-based); the chosen row
  // becomes the list's current row. Choosing a project raises the project-changed handler.
  void ChooseProject(int row);
  void ChooseCategory(int row);

  int PageIndex() const { return pageIndex_; }
  // Out-of-range or unchanged values do nothing; a real change shows the page and runs
  // the page-changed handling, whoever asks for it.
  void SetPageIndex(int index);

  // The run log.
  std::string GetLogsPath() const;
  // Why no import can start while the run log is not open (its file and the system's
  // reason); none while it is.
  std::optional<std::string> RunLogUnavailable() const;
  void SaveError(const std::string& message);

  // The import run (defined with the import).
  void ImportarDatosExcel();
  // Whether the runs that follow are previews: every row goes through the run's steps
  // and reads, but nothing is written; what would be is logged and counted.
  void SetPreview(bool preview) { previewRequested_ = preview; }
  bool PreviewRequested() const { return previewRequested_; }
  // Whether a row with a cell that does not convert is set aside (not stored, its cell and
  // reason logged and reported) and the run goes on, rather than the run ending there.
  void SetSkipBadRows(bool skip) { skipBadRows_ = skip; }
  // Where the next runs write the rows they did not store for a reason the user can fix
  // (a bad cell, refused by the database, failed), ready to correct and import again;
  // none writes no such workbook.
  void SetRejectedRowsFile(std::optional<std::filesystem::path> file) { rejectedFile_ = std::move(file); }
  // The report the next run writes, instead of one beside the run log.
  void SetRowReport(std::shared_ptr<TRowReport> report) { nextReport_ = std::move(report); }
  // The last run's report, while there is one.
  std::optional<std::filesystem::path> ReportPath() const;

  // Reference lookups of the import.
  std::string ResolveCode(const std::string& text, TCatalogueKind kind);
  int FindStatusId(const std::string& name);
  void CreateStatus(const std::string& name, TStatusApp& status, int categoryId);
  bool FindUserId(const std::string& name, int& userId);
  void LoadVendors();
  // The link between the item and the CI profile, under the key given, else the next of
  // the link table's counter.
  void AddGroupProfile(const std::string& profileCode, const std::string& itemIdText,
                       std::optional<int> key = std::nullopt);
  // VENDORID of the first vendor whose COMPANY equals the name, ignoring case.
  std::optional<int> FindVendorId(const std::string& company) const;
  // What the run in hand has already read, made on first use.
  TRunCache& Cache();

  // Additional fields.
  void DefineAdditionalField(const std::string& header, const std::string& typeText);
  void SaveAdditionalValue(const std::string& itemIdText, const std::string& header, const std::string& value);
  // What a preview notes for a value: the option a list field would gain.
  void NoteAdditionalValue(const std::string& header, const std::string& value);
  // A name the run added (a preview: would add), for its summary. A row's additions
  // count once the row is committed.
  void NoteAdded(const std::string& kind, const std::string& name);

  // Every line the run log receives is also handed to the observer, if any.
  void SetLogObserver(std::function<void(const std::string&)> observer) { logObserver_ = std::move(observer); }
  const TImportSummary& Summary() const { return summary_; }

  const std::string& GetConnectionString() const { return ConnectionString; }
  int GetProjectId() const { return ProjectId; }
  int GetCategoryId() const { return CategoryId; }
  bool IsImporting() const { return Importing; }
  // The project list and the chosen project's category list, as the choosers show them.
  std::vector<TProjectRow> ProjectRows() const { return ReadProjectRows(dtsProject.rows); }
  std::vector<TCategoryRow> CategoryRows() const { return ReadCategoryRows(dtsCategory.rows); }
  const TTranslator& Translator() const { return Translator1; }
  const std::filesystem::path& LogFilePath() const { return LogFile.Path(); }

private:
  void SetUpRunLog();
  // What the log holds, on disk now; a log that cannot be written is let be.
  void WriteOutLog();
  // Why no run could begin (no connection, another import's lock), in the log and on disk
  // at once, so that the log is never left empty by it. A log that cannot be written is
  // let be.
  void LogWhyNoRun(const std::string& reason);
  void RunImport();
  void ImportRows(const Worksheet& sheet, const TRoundTripSavings& savings);
  // What became of the row in flight once the next row was read: it landed; its COMMIT
  // failed and it is made again, from its sheet row (restartRow); or a stop asked while
  // it flew stopped the run after it. An error of its COMMIT that ends the run is raised.
  enum class TSettled { Landed, MadeAgain, Stopped };
  TSettled SettleRowBefore(int row, const TImportSummary& summaryBefore, int& attempted,
                           std::unique_ptr<TRowTransaction>& transaction, int dataRows, int& restartRow);
  void DropRowInHand(std::unique_ptr<TRowTransaction>& transaction, int fromSheetRow);
  bool MayFly(const Worksheet& sheet, int row, const TRowTransaction& transaction) const;
  std::optional<std::string> NextRowName(const Worksheet& sheet, int row) const;
  std::optional<TRowOutcome> ReadRow(const Worksheet& sheet, int row, int& attempted, TRowTransaction& transaction,
                                     std::exception_ptr& ended);
  void KeepRow(TRowTransaction& transaction, const Worksheet& sheet, int row);
  // How the row ended; the row's writes go into the transaction.
  TRowOutcome ImportRow(const Worksheet& sheet, int row, int& attempted, TRowTransaction& transaction);
  void StoreFollowUps(const Worksheet& sheet, int row, const TItemCI& item, TRowTransaction& transaction);
  // The follow-ups' writes; the CI-profile link under the code and key already asked for,
  // else asked for last.
  void WriteFollowUps(const Worksheet& sheet, int row, int itemId,
                      const std::optional<std::pair<std::string, int>>& profile);
  // The row's COMMIT, with the follow-ups that waited for it.
  void CommitRow(TRowTransaction& transaction, const Worksheet& sheet, int row);
  // line: the run log's; problem: the row's, as the workbook of rows to correct states it.
  void SetRowAside(TRowTransaction& transaction, const std::string& line, const std::string& problem,
                   std::exception_ptr& ended);
  // The rows from the sheet row given on are no longer set aside: they are made again, or
  // were never read.
  void ForgetRejectedFrom(int sheetRow);
  // The workbook of the rows set aside, when one is asked for and there are any; a failure
  // to write it is told in the log and kept (RejectedWriteFailure).
  void WriteRejected();
  void KeepRejectedRows();
  // The report's lines of a row, held with its log lines.
  void ReportBegin(int sheetRow, const std::string& name);
  void ReportEnd(TRowOutcome outcome, std::optional<int> itemId = std::nullopt);
  // The row's held lines written, in order.
  void WriteHeld();
  // How a row that ended without an error ends in the log and the report.
  void FinishRow(TRowOutcome outcome, int record, const std::string& name, int itemId);
  // The row whose COMMIT was in flight, stored: its lines written, with its "stored" line.
  void FinishRowInFlight(int sheetRow, const std::string& name, int itemId, std::vector<std::function<void()>>& held);
  // At the run's end, however it ends: the row in flight, if any, lands, and the run's
  // first connection is current again.
  void LandRowInFlight();
  void WriteLine(const std::string& message);
  // What a preview notes instead of StoreFollowUps.
  void PreviewFollowUps(const Worksheet& sheet, int row);
  void StartReport();
  // Report lines for the rows after the record given, which the run did not reach.
  void ReportRowsNotRead(int lastHandledRecord);
  void Reconnect();
  // The run yielded and was asked to stop, by the window's closing or by Cancelar.
  void StopRun(int handledRows, int dataRows);
  bool StopWanted() const { return closed_ || stopAsked_; }
  void ReleaseImportLock();
  void EndRun();
  // The project, the category, the kind of run and the page's buttons free again, the
  // keyboard on Siguiente for the next run.
  void LetChooseAgain();
  void ReleaseAfterError(const std::exception& error);
  Control FirstField() const;
  // The file a save dialog suggests: in the folder of page two's workbook, the workbook's
  // name followed by suffix (without one, name); with no workbook named, name alone.
  std::string BesideWorkbook(const std::string& name, const std::string& suffix = {}) const;
  // Where the keyboard goes once an error box is closed; none while a run or a login is
  // under way.
  std::optional<Control> FocusAfterError() const;
  void ShowOutcome();
  // A file the user chose to save what (the report, the rows to correct) to is the workbook
  // of the last run, or the one page two names: refused in a box, true.
  bool RefuseSavingOverWorkbook(const std::string& path, const std::string& what);
  // An error box about an entry, the focus then on that entry.
  void RefuseEntry(const std::string& message, Control entry);
  // Connects with ConnectionString, the window's events handled while the login runs; a
  // failure names the server in the text it raises. False when the user walked away.
  bool ConnectTo(const std::string& engine);
  bool LogIn(const std::string& engine);
  std::string BuildConnectionString(const std::string& engine) const;
  std::string Trimmed(Control control) const;

  IWizardView& view_;
  TWizardEnvironment environment_;
  int pageIndex_ = 1;
  // Set when the window closes, so an import in progress stops after its current row.
  bool closed_ = false;
  // The signal that closed it, when one did; the run log names it.
  std::string stopSignal_;
  // Set by Cancelar (and a yes) during a run: the run stops after the row in hand.
  bool stopAsked_ = false;
  // Set while Next on page two waits for the login, and by Cancelar meanwhile.
  bool connecting_ = false;
  bool loginCancelled_ = false;

  std::unique_ptr<Workbook> ExcelApp;
  std::string ConnectionString;
  std::string LogsPath;
  TRunLog LogFile;
  std::string logProblem_;  // why the run log could not be set up
  int CategoryId = 0;
  int ProjectId = 0;
  bool Importing = false;
  std::string TableName;

  TTranslator Translator1;
  TOpenResultSet dtsProject;
  TOpenResultSet dtsCategory;
  TOpenResultSet dtsVendor;
  TOpenResultSet FieldDefinitions;
  // Owned by the status catalogue, which keeps it until its next call.
  TDataSet* StatusesByCategory = nullptr;

  std::function<void(const std::string&)> logObserver_;
  TImportSummary summary_;
  // What the run in hand has already read; see import/RunCache.h. Made by the import
  // (Cache()), held shared so this class needs no more than its name.
  std::shared_ptr<TRunCache> runCache_;
  bool previewRequested_ = false;
  bool skipBadRows_ = false;
  std::optional<std::filesystem::path> rejectedFile_;
  // The rows the run in hand did not store for a reason the user can fix, in sheet order.
  std::vector<TRejectedRow> rejected_;
  // Those of the last run, with the sheet's header rows, kept for "Guardar filas por
  // corregir…" once the workbook is let go; none when there were none.
  std::unique_ptr<Worksheet> rejectedSheet_;
  std::vector<TRejectedRow> rejectedRows_;
  std::string rejectedFailure_;
  // The workbook the last run read, as page two named it.
  std::string runWorkbook_;
  // Set while a preview runs.
  std::shared_ptr<TPreview> preview_;
  std::shared_ptr<TRowReport> nextReport_;
  std::shared_ptr<TRowReport> report_;
  // The row's follow-ups while they wait for its COMMIT (import/WaitingWrites.h).
  std::shared_ptr<TWaitingWrites> waiting_;
  // What the row in hand writes to the run log and the report, held until the row has
  // ended: written then, or dropped when the row is made again.
  std::optional<std::vector<std::function<void()>>> held_;
  // The row stored on a second connection while the next one is read (import/RowsInFlight.h).
  std::shared_ptr<TRowsInFlight> inFlight_;
  // Whether the next row's name is taken, as its check came with this row's store.
  std::optional<std::pair<std::string, bool>> nextNameTaken_;
  // Where the workbook of the run in hand has each column of the layout.
  std::optional<TColumnMap> sheetColumns_;
  // What the row in hand added; the summary's once the row is committed.
  std::vector<TAddition> rowAdditions_;
  // The id the last stored item was given.
  int storedItemId_ = 0;
  // The row in hand: its record number and item name, for log lines that name them.
  int currentRecord_ = 0;
  std::string currentItemName_;
};

// What a second import into a database that is being imported into is told.
inline constexpr const char* kImportBusy = "Otra importación está en curso en esta base de datos";

}  // namespace quorvix

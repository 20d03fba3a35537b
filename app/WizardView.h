#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvix {

// One row of the project list as the project chooser shows it.
struct TProjectRow {
  int id = 0;
  std::string name;
};

// One row of the category list as the category tree shows it.
struct TCategoryRow {
  int id = 0;
  std::optional<int> parentId;  // empty for a top-level category
  std::string name;
};

// The controls of the wizard window that its logic reads or changes.
enum class Control {
  BtBack,
  BtNext,
  BtCancel,
  BtFinalize,
  lblStepCount,
  Label7,
  Label8,
  dxPickEditEngine,
  dxEditUserName,
  dxEditPassword,
  dxEditServer,
  dxEditDataBase,
  btEditFileName,
  cxelCBProject,
  dbltvCategory,
  pnlExecute,
  Label11,
  Label9,
  cbPreview,
  cbSkipBadRows,
};

// A name a run added to the CMDB (or a preview would add): a code to a catalogue, a
// status, a status's link to the category, an additional field or a list field's option.
struct TAddition {
  std::string kind;  // "Marcas", "Estados", "Campos adicionales", ...
  std::string name;
  int record = 0;  // the first record that needed it; 0 before the rows (field definitions)

  bool operator==(const TAddition&) const = default;
};

// How a run ended: it went to its end, something stopped it between two rows, or an
// error ended it.
enum class TRunEndKind { Finished, StoppedByUser, StoppedOnClose, StoppedBySignal, Failed };

struct TRunEnd {
  TRunEndKind kind = TRunEndKind::Finished;
  // A stop: the last record handled; an error: the record it ended (0 before the first).
  int record = 0;
  // The sheet's data rows.
  int dataRows = 0;
  // The error was a cell that a run setting bad rows aside would have passed.
  bool badCell = false;
  // The signal that stopped it ("SIGINT").
  std::string signal;
};

// What one import run did, for the front ends that report it.
struct TImportSummary {
  int rowsRead = 0;
  int stored = 0;
  int namesTaken = 0;
  int missingProviders = 0;
  int missingUsers = 0;
  int missingCostCenters = 0;
  // Rows the database refused to store (a code other than 0 and 1).
  int refused = 0;
  // Rows that failed: ended by a list error, or by the error that ended the run.
  int failedRows = 0;

  // A preview stores nothing: "stored" counts the items it would store, and these what
  // it would add on the way.
  bool preview = false;
  std::vector<std::pair<std::string, int>> newCodes;  // by catalogue, in order of first need
  int newStatuses = 0;
  int statusLinks = 0;  // statuses that would be linked to the category
  int newFields = 0;    // additional-field definitions
  int newOptions = 0;   // options of list fields
  // What the run added (a preview: would add), in the order it was first needed; a row
  // rolled back added nothing.
  std::vector<TAddition> added;
  // How the run read dates written as text, as its log's head says ("día/mes/año (DMA)").
  std::string dateOrder;

  // How the run ended.
  TRunEnd ending;
};

// What the wizard's logic needs of its window. The Qt window, the command line and the
// tests' recording view implement it; none of them holds wizard logic of its own.
class IWizardView {
public:
  virtual ~IWizardView() = default;

  virtual void SetEnabled(Control control, bool enabled) = 0;
  virtual void SetVisible(Control control, bool visible) = 0;
  virtual void SetText(Control control, const std::string& text) = 0;
  // The text of an entry, of the engine pick list or of the category chooser.
  virtual std::string GetText(Control control) const = 0;

  virtual int EngineIndex() const = 0;
  virtual void SelectEngine(int index) = 0;

  // Shows one of the four pages; the wizard keeps the page index and raises its own
  // page-changed handling.
  virtual void ShowPage(int index) = 0;

  // A modal error box (caption "Error", one "OK" button); returns when it is closed.
  virtual void ShowError(const std::string& text) = 0;
  // A modal information box with Yes and No; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // The open-file dialog; nothing when the user cancels.
  virtual std::optional<std::string> OpenFileDialog(const std::string& filter, const std::string& defaultExtension) = 0;

  // The lists behind the project and category choosers were replaced (or emptied), in
  // their order: the wizard's row numbers (ChooseProject, ChooseCategory) follow it.
  virtual void ProjectsChanged(const std::vector<TProjectRow>& projects) = 0;
  virtual void CategoriesChanged(const std::vector<TCategoryRow>& categories) = 0;

  // The save-file dialog, suggesting the file given (folder and name); nothing when the
  // user cancels.
  virtual std::optional<std::string> SaveFileDialog(const std::string& /*filter*/, const std::string& /*extension*/,
                                                    const std::string& /*suggested*/ = {}) {
    return std::nullopt;
  }
  // A modal information box with one OK button.
  virtual void ShowInfo(const std::string&) {}
  // Puts the keyboard focus on a control.
  virtual void FocusControl(Control) {}
  // Work the user waits for without a progress bar (a login): a status text while it
  // lasts, empty once it is over.
  virtual void ShowBusy(const std::string&) {}
  // The outcome of the run that just ended, and where its log is.
  virtual void ShowOutcome(const TImportSummary&, const std::string&) {}

  virtual void SetProgressMax(int maximum) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void SetAnimating(bool running) = 0;

  // Lets the window handle pending events; the import calls it between rows.
  virtual void ProcessMessages() = 0;
  // Closes the window: the wizard's FormClose runs, then the event loop ends.
  virtual void CloseWindow() = 0;
};

}  // namespace quorvix

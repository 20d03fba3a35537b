/*
 * Drives the wizard by filling the view's entries and calling the wizard's own handlers, then
 * reads an exit status from what they left behind: the page, the summary, the connection or a
 * closed view. Button presses and list choices run through Press, which keeps an escaped error in
 * failure_. The steps build on each other: Connect fills the list ChooseProject searches,
 * ChooseProject loads the one ChooseCategory searches, and Import comes last.
 */
#include "cli/HeadlessWizard.h"

#include "db/Dialect.h"

namespace quorvix::cli {

HeadlessWizard::HeadlessWizard(ConsoleView& view, TWizardEnvironment environment)
    : view_(view), wizard_(view, std::move(environment)) {
  // The view's wizard pointer is null until this call, so it comes before any handler runs.
  view_.Attach(wizard_);
  // A run log that cannot be set up is told once, by the command line, naming the
  // option and why; the window's start-up box about it would come first, bare.
  view_.ShowErrors(false);
  wizard_.FormCreate();
  view_.ShowErrors(true);
  Press([this] { wizard_.BtNextClick(); });
}

HeadlessWizard::~HeadlessWizard() {
  // Both calls need a live wizard; as a member, wizard_ is destroyed only after this body ends.
  view_.CloseWindow();
  wizard_.Disconnect();
}

HeadlessWizard::Outcome HeadlessWizard::Press(const std::function<void()>& handler) {
  // Cleared first, so that Failure() speaks of this press alone.
  failure_ = nullptr;
  wizard_.HandleEvent([&] {
    try {
      handler();
    } catch (...) {
      failure_ = std::current_exception();
      // Rethrown so that the wizard's own error handling still sees it; Press learns of it through
      // failure_.
      throw;
    }
  });
  return failure_ ? Outcome::Raised : Outcome::Done;
}

void HeadlessWizard::TypeEntries(const Options& options, const std::string& password, const std::string& workbook) {
  if (options.loginTimeout) wizard_.SetLoginTimeout(*options.loginTimeout);
  view_.SelectEngine(EnginePlace(options.engine));
  // SelectEngine only stores the index on this view, so the change handler is called here.
  wizard_.dxPickEditEngineChange();
  view_.Type(Control::dxEditUserName, options.user);
  view_.Type(Control::dxEditPassword, password);
  view_.Type(Control::dxEditServer, options.server);
  view_.Type(Control::dxEditDataBase, options.database);
  view_.Type(Control::btEditFileName, workbook);
}

TDiagnosis HeadlessWizard::Diagnose(const Options& options, const std::string& password) {
  TypeEntries(options, password, "");
  // Its destructor blanks the password entry however Diagnose ends, by return or by exception.
  struct TPasswordCleared {
    ConsoleView& view;
    ~TPasswordCleared() { view.Type(Control::dxEditPassword, ""); }
  } const cleared{view_};
  // Called without Press, so an error goes straight to the caller and failure_ is left as it was.
  return wizard_.Diagnose();
}

int HeadlessWizard::Connect(const Options& options, const std::string& password, const std::string& workbook) {
  TypeEntries(options, password, workbook);
  const Outcome outcome = Press([this] { wizard_.BtNextClick(); });
  // The connection string holds the password now; the entry need not.
  view_.Type(Control::dxEditPassword, "");
  if (outcome == Outcome::Raised) {
    return wizard_.Connected() ? ExitRunError : ExitConnectionFailed;
  }
  // Page indices start at zero: page three is 2.
  return wizard_.PageIndex() == 2 ? ExitDone : ExitBadArguments;
}

std::vector<ListEntry> HeadlessWizard::Projects() const { return ListOf(view_.ShownProjects()); }

std::vector<ListEntry> HeadlessWizard::Categories() const { return ListOf(view_.ShownCategories()); }

int HeadlessWizard::ChooseProject(const Options& options) {
  const std::string option = options.mode == Mode::ListCategories ? "--list-categories"
                             : options.projectById                ? "--project-id"
                                                                  : "--project";
  // FindRow runs outside Press, so its UsageError reaches the caller without passing through the
  // wizard's error handling.
  const int row = FindRow(Projects(), options.project, options.projectById,
                          {option, "El proyecto", "--list-projects", "--project-id"});
  return Press([&] { wizard_.ChooseProject(row); }) == Outcome::Raised ? ExitRunError : ExitDone;
}

int HeadlessWizard::ChooseCategory(const Options& options) {
  const int row = FindRow(Categories(), options.category, options.categoryById,
                          {options.categoryById ? "--category-id" : "--category", "La categoría",
                           "--list-categories " + std::to_string(wizard_.GetProjectId()), "--category-id"});
  // Stored before the press, so the id is set even when the handler raises.
  chosenCategoryId_ = Categories()[static_cast<std::size_t>(row)].id;
  return Press([&] { wizard_.ChooseCategory(row); }) == Outcome::Raised ? ExitRunError : ExitDone;
}

int HeadlessWizard::Import() {
  const Outcome outcome = Press([this] { wizard_.BtNextClick(); });
  if (outcome == Outcome::Raised) return ExitRunError;
  // Asked before the page and the counts, so a run that was stopped is told as interrupted
  // whatever its summary holds.
  if (view_.Closed()) return ExitInterrupted;
  const TImportSummary& summary = wizard_.Summary();
  // A preview that ran stays on page three; one refused never began.
  if (wizard_.PreviewRequested()) return summary.preview ? ExitDone : ExitBadArguments;
  if (wizard_.PageIndex() != 3) return ExitBadArguments;
  return summary.refused > 0 || summary.failedRows > 0 ? ExitRowsNotStored : ExitDone;
}

}  // namespace quorvix::cli

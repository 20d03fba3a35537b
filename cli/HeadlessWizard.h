#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "app/FrmFirstStep.h"
#include "cli/CommandLine.h"
#include "cli/ConsoleView.h"
#include "cli/ListChoice.h"
#include "import/Diagnosis.h"

namespace quorvix::cli {

// The wizard window driven from the command line: the same TFrmWizard with its page
// machine, checks, connection and import run, on a ConsoleView. Each step presses what a
// user would press and turns the outcome into an exit status.
class HeadlessWizard {
public:
  // Creates the window (FormCreate: the run log is set up) and leaves the welcome page.
  HeadlessWizard(ConsoleView& view, TWizardEnvironment environment);
  // Closes the window (FormClose: the run log is closed) and the database connection.
  ~HeadlessWizard();
  HeadlessWizard(const HeadlessWizard&) = delete;
  HeadlessWizard& operator=(const HeadlessWizard&) = delete;

  TFrmWizard& Wizard() { return wizard_; }

  // Page two: sets the login timeout when the options give one, picks the engine, types
  // the entries and presses Next, which checks them, connects and loads the project list.
  // ExitDone on page three; ExitBadArguments when a check refused the entries;
  // ExitConnectionFailed when no connection was made; ExitRunError when the project list
  // could not be read.
  int Connect(const Options& options, const std::string& password, const std::string& workbook);

  // The CMDB checked as --diagnose does: the page-two entries typed, connected without a
  // workbook, checked, disconnected. A login that fails raises DatabaseError.
  TDiagnosis Diagnose(const Options& options, const std::string& password);

  std::vector<ListEntry> Projects() const;
  std::vector<ListEntry> Categories() const;

  // Page three: chooses the project the options name (which loads its categories), then
  // the category. Raises UsageError, naming the option, when a name or id is not in the
  // list.
  int ChooseProject(const Options& options);
  int ChooseCategory(const Options& options);
  // The id of the category ChooseCategory chose.
  int ChosenCategoryId() const { return chosenCategoryId_; }

  // Next on page three: the import run, closing question answered "No". ExitDone when it
  // went to its end with every row stored or already there; ExitRowsNotStored when it went
  // to its end but rows were refused or failed; ExitBadArguments when the wizard's check
  // refused (no category, another run's lock); ExitRunError when an error ended it;
  // ExitInterrupted when a signal stopped it. A preview that went to its end is ExitDone.
  int Import();

  // The error that ended the last step, if one did.
  const std::exception_ptr& Failure() const { return failure_; }

private:
  enum class Outcome { Done, Raised };
  // Runs an event handler through the wizard's top-level error handling and says how
  // it went: an error escaped it (shown by the view), or it returned.
  Outcome Press(const std::function<void()>& handler);

  // Page two: the engine picked and the entries typed as the options give them.
  void TypeEntries(const Options& options, const std::string& password, const std::string& workbook);

  ConsoleView& view_;
  TFrmWizard wizard_;
  std::exception_ptr failure_;
  int chosenCategoryId_ = 0;
};

}  // namespace quorvix::cli

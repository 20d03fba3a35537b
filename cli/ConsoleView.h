#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/WizardView.h"
#include "cli/ProgressReport.h"

namespace quorvix {
class TFrmWizard;
}

namespace quorvix::cli {

// The wizard's window on a console: entries hold what the command line typed into them,
// error boxes are printed on standard error after the program's name, the progress bar is
// the ProgressReport, the closing question is answered "No", and closing the window runs
// the wizard's FormClose.
class ConsoleView : public IWizardView {
public:
  explicit ConsoleView(ProgressReport& progress);

  void Attach(TFrmWizard& wizard) { wizard_ = &wizard; }
  // Asked at every yield for the signal that asks to stop, if any; when it names one the
  // wizard is stopped for it, so the run stops after the row in hand.
  void SetStopRequest(std::function<std::string()> stopRequested) { stopRequested_ = std::move(stopRequested); }

  // Whether error boxes are printed; they are kept in Errors() either way.
  void ShowErrors(bool shown) { showErrors_ = shown; }

  // What the user would type or pick.
  void Type(Control control, const std::string& text) { texts_[control] = text; }

  void SetEnabled(Control, bool) override {}
  void SetVisible(Control, bool) override {}
  void SetText(Control control, const std::string& text) override { texts_[control] = text; }
  std::string GetText(Control control) const override;
  int EngineIndex() const override { return engineIndex_; }
  void SelectEngine(int index) override { engineIndex_ = index; }
  void ShowPage(int index) override { page_ = index; }
  void ShowError(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  std::optional<std::string> OpenFileDialog(const std::string&, const std::string&) override { return std::nullopt; }
  void ProjectsChanged(const std::vector<TProjectRow>& projects) override { projects_ = projects; }
  void CategoriesChanged(const std::vector<TCategoryRow>& categories) override { categories_ = categories; }
  void SetProgressMax(int maximum) override { progress_.Start(maximum); }
  void SetProgressPosition(int position) override;
  void SetAnimating(bool) override {}
  void ProcessMessages() override;
  void CloseWindow() override;

  int Page() const { return page_; }
  bool Closed() const { return closed_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  const std::vector<TProjectRow>& ShownProjects() const { return projects_; }
  const std::vector<TCategoryRow>& ShownCategories() const { return categories_; }

private:
  ProgressReport& progress_;
  TFrmWizard* wizard_ = nullptr;
  std::function<std::string()> stopRequested_;
  std::map<Control, std::string> texts_;
  int engineIndex_ = 0;
  int page_ = -1;
  bool closed_ = false;
  bool showErrors_ = true;
  std::vector<std::string> errors_;
  std::vector<TProjectRow> projects_;
  std::vector<TCategoryRow> categories_;
};

}  // namespace quorvix::cli

#pragma once

#include <QWidget>
#include <memory>

#include "app/FrmFirstStep.h"
#include "app/WizardView.h"
#include "app/qt/WindowDialogs.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace quorvix {

class TBusyIndicator;
class TCategoryChooser;
class TOutcomePanel;
class TProjectChooser;

// The wizard's window: the top strip with the banner, title and step label, the four
// pages, and the bottom strip with the buttons, each control at its place. It shows what
// the wizard tells it and hands every user action to the wizard's matching handler, under
// the wizard's top-level error handling. Each control's object name is the wizard's name
// for it ("BtNext", "dxEditServer", ...).
class TWizardWindow : public QWidget, public IWizardView {
public:
  static constexpr const char* Caption = "Korvane Quorvix 8.0";
  static constexpr int ClientWidth = 418;
  static constexpr int ClientHeight = 345;

  // Builds the window and its wizard and runs the wizard's start-up; the window is not
  // shown yet. Without dialogs the real message boxes and file dialog are used.
  explicit TWizardWindow(TWizardEnvironment environment, std::unique_ptr<TWindowDialogs> dialogs = nullptr);
  ~TWizardWindow() override;

  TFrmWizard& Wizard() { return *wizard_; }

  void SetEnabled(Control control, bool enabled) override;
  void SetVisible(Control control, bool visible) override;
  void SetText(Control control, const std::string& text) override;
  std::string GetText(Control control) const override;
  int EngineIndex() const override;
  void SelectEngine(int index) override;
  void ShowPage(int index) override;
  void ShowError(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  std::optional<std::string> OpenFileDialog(const std::string& filter, const std::string& defaultExtension) override;
  void ProjectsChanged(const std::vector<TProjectRow>& projects) override;
  void CategoriesChanged(const std::vector<TCategoryRow>& categories) override;
  std::optional<std::string> SaveFileDialog(const std::string& filter, const std::string& defaultExtension,
                                            const std::string& suggested = {}) override;
  void ShowInfo(const std::string& text) override;
  void FocusControl(Control control) override;
  void ShowBusy(const std::string& text) override;
  void ShowOutcome(const TImportSummary& summary, const std::string& logPath) override;
  void SetProgressMax(int maximum) override;
  void SetProgressPosition(int position) override;
  void SetAnimating(bool running) override;
  void ProcessMessages() override;
  void CloseWindow() override;

protected:
  void closeEvent(QCloseEvent* event) override;
  // Enter presses Siguiente (or Finalizar), Escape presses Cancelar, when they are enabled.
  void keyPressEvent(QKeyEvent* event) override;

private:
  void BuildTopStrip();
  void BuildPages();
  void BuildFirstStep(QWidget* page);
  void BuildSecondStep(QWidget* page);
  void BuildThirdStep(QWidget* page);
  void BuildFinalStep(QWidget* page);
  void BuildBottomStrip();
  void SetFocusOrder();
  void CentreOnScreen();
  void Dispatch(void (TFrmWizard::*handler)());
  // "Abrir registro": the log in the desktop's viewer, or a box that says where it is.
  void OpenLog(const QString& path);
  QWidget* Widget(Control control) const;

  std::unique_ptr<TWindowDialogs> dialogs_;
  bool closed_ = false;
  int records_ = 0;

  QLabel* Label1 = nullptr;
  QLabel* lblStepCount = nullptr;
  QStackedWidget* NotebookSteps = nullptr;

  QComboBox* dxPickEditEngine = nullptr;
  QLineEdit* dxEditUserName = nullptr;
  QLineEdit* dxEditPassword = nullptr;
  QLineEdit* dxEditServer = nullptr;
  QLineEdit* dxEditDataBase = nullptr;
  QLineEdit* btEditFileName = nullptr;
  QPushButton* dxButton1 = nullptr;
  QPushButton* btTemplate = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;

  TProjectChooser* cxelCBProject = nullptr;
  TCategoryChooser* dbltvCategory = nullptr;
  QCheckBox* cbPreview = nullptr;
  QCheckBox* cbSkipBadRows = nullptr;
  QFrame* pnlExecute = nullptr;
  QLabel* Label11 = nullptr;
  QProgressBar* cxpbProcessFile = nullptr;
  QLabel* lblRecord = nullptr;
  TOutcomePanel* pnlOutcome = nullptr;
  QLabel* Label9 = nullptr;
  TOutcomePanel* pnlFinalOutcome = nullptr;
  QLabel* lblBusy = nullptr;
  TBusyIndicator* gifTable = nullptr;

  QPushButton* BtBack = nullptr;
  QPushButton* BtNext = nullptr;
  QPushButton* BtCancel = nullptr;
  QPushButton* BtFinalize = nullptr;

  // Made last, so that its start-up finds every control in place.
  std::unique_ptr<TFrmWizard> wizard_;
};

}  // namespace quorvix

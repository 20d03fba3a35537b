/*
 * Joins the wizard's logic to the Qt controls in both directions. User actions arrive as signals
 * or events and go through Dispatch or HandleEvent to a TFrmWizard handler; the wizard answers
 * through the IWizardView methods, which find the control with Widget and change it. Texts cross
 * this border as UTF-8 std::string and become QString on the Qt side, and questions and file
 * choices go through dialogs_. The controls have to exist before the signals are connected, and
 * wizard_ before a signal is handled, so the order of steps in the constructor matters.
 */
#include "app/qt/WizardWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>

#include "app/qt/CategoryChooser.h"
#include "app/qt/OutcomePanel.h"
#include "app/qt/Painted.h"
#include "app/qt/ProjectChooser.h"

namespace quorvix {

namespace {

// The window's size with the frame of a usual desktop, for placing it in the middle.
constexpr QSize OuterSize(426, 372);

// fromStdString reads the bytes as UTF-8, and toStdString writes UTF-8 again, so accented text
// survives the way there and back.
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// A null dialogs argument gives the real boxes, so dialogs_ is never null afterwards and the other
// methods use it without a check.
TWizardWindow::TWizardWindow(TWizardEnvironment environment, std::unique_ptr<TWindowDialogs> dialogs)
    : dialogs_(dialogs ? std::move(dialogs) : std::make_unique<TWindowDialogs>()) {
  setObjectName(QStringLiteral("FrmWizard"));
  setWindowTitle(QLatin1String(Caption));
  // Set before the controls are built: they inherit this font, and PlaceLabel measures its labels
  // with it.
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  setFixedSize(ClientWidth, ClientHeight);

  BuildTopStrip();
  BuildPages();
  BuildBottomStrip();
  SetFocusOrder();
  CentreOnScreen();

  connect(BtBack, &QPushButton::clicked, this, [this] { Dispatch(&TFrmWizard::BtBackClick); });
  connect(BtNext, &QPushButton::clicked, this, [this] { Dispatch(&TFrmWizard::BtNextClick); });
  connect(BtCancel, &QPushButton::clicked, this, [this] { Dispatch(&TFrmWizard::BtCancelClick); });
  connect(BtFinalize, &QPushButton::clicked, this, [this] { Dispatch(&TFrmWizard::BtFinalizeClick); });
  connect(dxButton1, &QPushButton::clicked, this, [this] { Dispatch(&TFrmWizard::dxButton1Click); });
  connect(btTemplate, &QPushButton::clicked, this, [this] { Dispatch(&TFrmWizard::BtTemplateClick); });
  // Connected after the list was filled, so filling it starts no handler. SetText and SelectEngine
  // block this signal when they change the choice, which leaves it to the user's own changes.
  connect(dxPickEditEngine, &QComboBox::currentIndexChanged, this,
          [this] { Dispatch(&TFrmWizard::dxPickEditEngineChange); });
  connect(cbPreview, &QCheckBox::toggled, this, [this](bool on) { wizard_->SetPreview(on); });
  connect(cbSkipBadRows, &QCheckBox::toggled, this, [this](bool on) { wizard_->SetSkipBadRows(on); });
  // Both panels get the same handlers because ShowOutcome fills both with the same run.
  for (auto* panel : {pnlOutcome, pnlFinalOutcome}) {
    panel->OnSaveReport([this] { Dispatch(&TFrmWizard::BtSaveReportClick); });
    panel->OnSaveRejected([this] { Dispatch(&TFrmWizard::BtSaveRejectedClick); });
    panel->OnOpenLog([this](const QString& path) { OpenLog(path); });
  }
  // The inner lambda takes row by reference, so HandleEvent has to run it before it returns.
  cxelCBProject->OnChosen([this](int row) { wizard_->HandleEvent([&] { wizard_->ChooseProject(row); }); });
  dbltvCategory->OnChosen([this](int row) { wizard_->HandleEvent([&] { wizard_->ChooseCategory(row); }); });

  // wizard_ is still null while the TFrmWizard constructor runs, so view calls that use it, such
  // as ShowOutcome, cannot be made from there. Start-up work belongs in FormCreate, called once
  // the pointer is set, and under HandleEvent like the other handlers.
  wizard_ = std::make_unique<TFrmWizard>(*this, std::move(environment));
  Dispatch(&TFrmWizard::FormCreate);
}

// wizard_ is declared last and so destroyed first, while dialogs_ still exists. The child controls
// go later still, in the QWidget destructor, so the wizard's own destructor still finds them.
TWizardWindow::~TWizardWindow() = default;

// Takes a handler without arguments as a member pointer and runs it inside HandleEvent. unique_ptr
// has no ->* operator, hence the get().
void TWizardWindow::Dispatch(void (TFrmWizard::*handler)()) {
  wizard_->HandleEvent([&] { (wizard_.get()->*handler)(); });
}

void TWizardWindow::OpenLog(const QString& path) {
  if (dialogs_->OpenWithDesktop(path)) return;
  dialogs_->ShowError(this, QStringLiteral("No se pudo abrir el registro con un visor del escritorio. "
                                           "Ábralo desde su carpeta; el registro es:\n%1")
                                .arg(QDir::toNativeSeparators(path)));
}

// Without a screen the window stays where the system puts it. move places the frame's corner, so
// half the outer size is taken off: on an available area of 1920 by 1040 at 0,0 the centre is
// 959,519 and the window goes to 746,333.
void TWizardWindow::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  move(available.center() - QPoint(OuterSize.width() / 2, OuterSize.height() / 2));
}

void TWizardWindow::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    // Stays true unless the query answers otherwise, so a query that fails with an error
    // HandleEvent absorbs does not keep the window open.
    bool mayClose = true;
    wizard_->HandleEvent([&] { mayClose = wizard_->FormCloseQuery(); });
    if (!mayClose) {
      event->ignore();
      return;
    }
    // Set before FormClose runs, so a further close request, even one made from inside it, is
    // accepted without a second question or a second FormClose.
    closed_ = true;
    Dispatch(&TFrmWizard::FormClose);
  }
  event->accept();
}

void TWizardWindow::keyPressEvent(QKeyEvent* event) {
  // False for a disabled or hidden button, so the caller can try the next one or pass the key on.
  const auto press = [event](QPushButton* button) {
    if (!button->isEnabled() || !button->isVisible()) return false;
    event->accept();
    button->click();
    return true;
  };
  // The Enter key of the number pad arrives with KeypadModifier and counts as plain Enter; with
  // Ctrl, Alt or Shift the key goes on to QWidget.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      if (press(BtNext) || press(BtFinalize)) return;
    } else if (event->key() == Qt::Key_Escape) {
      if (press(BtCancel)) return;
    }
  }
  QWidget::keyPressEvent(event);
}

// Every Control value needs its case here. SetEnabled, SetVisible and FocusControl use the result
// without a null check, so a value added to the enum and forgotten here would crash them.
QWidget* TWizardWindow::Widget(Control control) const {
  switch (control) {
    case Control::BtBack:
      return BtBack;
    case Control::BtNext:
      return BtNext;
    case Control::BtCancel:
      return BtCancel;
    case Control::BtFinalize:
      return BtFinalize;
    case Control::lblStepCount:
      return lblStepCount;
    case Control::Label7:
      return Label7;
    case Control::Label8:
      return Label8;
    case Control::dxPickEditEngine:
      return dxPickEditEngine;
    case Control::dxEditUserName:
      return dxEditUserName;
    case Control::dxEditPassword:
      return dxEditPassword;
    case Control::dxEditServer:
      return dxEditServer;
    case Control::dxEditDataBase:
      return dxEditDataBase;
    case Control::btEditFileName:
      return btEditFileName;
    case Control::cxelCBProject:
      return cxelCBProject;
    case Control::dbltvCategory:
      return dbltvCategory;
    case Control::pnlExecute:
      return pnlExecute;
    case Control::Label11:
      return Label11;
    case Control::Label9:
      return Label9;
    case Control::cbPreview:
      return cbPreview;
    case Control::cbSkipBadRows:
      return cbSkipBadRows;
  }
  return nullptr;
}

void TWizardWindow::SetEnabled(Control control, bool enabled) { Widget(control)->setEnabled(enabled); }

void TWizardWindow::SetVisible(Control control, bool visible) {
  Widget(control)->setVisible(visible);
  if (control == Control::pnlExecute) {
    // The running panel covers the choice of bad rows, fixed for the run.
    cbSkipBadRows->setVisible(!visible);
    // A new run's panel takes the place of the last run's summary.
    if (visible) {
      pnlOutcome->hide();
      pnlFinalOutcome->hide();
    }
  }
}

void TWizardWindow::SetText(Control control, const std::string& text) {
  QWidget* widget = Widget(control);
  const QString value = FromUtf8(text);
  // The controls with their own way of showing a value are compared first; the rest are told apart
  // by Qt type. A control that fits no branch, such as a check box or pnlExecute, is left as it
  // is.
  if (widget == dbltvCategory) {
    dbltvCategory->SetText(value);
  } else if (widget == cxelCBProject) {
    cxelCBProject->ShowChosen(value);
  } else if (widget == dxPickEditEngine) {
    // Blocked so that a value set by the wizard does not come back to it as
    // dxPickEditEngineChange. A name that is not in the list gives -1, which leaves nothing
    // selected.
    const QSignalBlocker blocker(dxPickEditEngine);
    dxPickEditEngine->setCurrentIndex(dxPickEditEngine->findText(value, Qt::MatchExactly));
  } else if (auto* entry = qobject_cast<QLineEdit*>(widget)) {
    entry->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(value);
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    button->setText(value);
  }
}

std::string TWizardWindow::GetText(Control control) const {
  const QWidget* widget = Widget(control);
  if (widget == dbltvCategory) return dbltvCategory->Text().toStdString();
  if (const auto* list = qobject_cast<const QComboBox*>(widget)) return list->currentText().toStdString();
  if (const auto* entry = qobject_cast<const QLineEdit*>(widget)) return entry->text().toStdString();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text().toStdString();
  if (const auto* button = qobject_cast<const QPushButton*>(widget)) return button->text().toStdString();
  // Reached for controls without a text of their own here, such as the check boxes: an empty
  // string, not an error.
  return {};
}

// The position in Engines(), or -1 when nothing is selected.
int TWizardWindow::EngineIndex() const { return dxPickEditEngine->currentIndex(); }

void TWizardWindow::SelectEngine(int index) {
  // dxPickEditEngineChange does not run for this change, so a caller that needs its effects has to
  // bring them about itself.
  const QSignalBlocker blocker(dxPickEditEngine);
  dxPickEditEngine->setCurrentIndex(index);
}

void TWizardWindow::ShowPage(int index) {
  // Page three keeps the last run's outcome, and with it the way to save its report and
  // its rows to correct, until another run starts (SetVisible), also after another workbook
  // was chosen on page two.
  NotebookSteps->setCurrentIndex(index);
}

void TWizardWindow::ShowError(const std::string& text) { dialogs_->ShowError(this, FromUtf8(text)); }

// The question leaves in view the panel it is about: what the run did (the closing
// question), or how far it has gone (stopping it).
bool TWizardWindow::AskYesNo(const std::string& text) {
  QRect keepInView;
  const QWidget* const panels[] = {pnlOutcome, pnlFinalOutcome, pnlExecute};
  for (const QWidget* panel : panels) {
    // isVisible is true just for a panel on the page in front of a shown window, so the two
    // summaries cannot both match. With no match the rectangle stays empty and the box opens over
    // the middle of the window.
    if (panel->isVisible()) {
      // Turned into screen coordinates, which the dialog compares with the screen and the window.
      keepInView = QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size());
      break;
    }
  }
  return dialogs_->AskYesNo(this, FromUtf8(text), keepInView);
}

std::optional<std::string> TWizardWindow::OpenFileDialog(const std::string& filter,
                                                         const std::string& defaultExtension) {
  const QString current = btEditFileName->text().trimmed();
  // Starts in the folder of the file already entered: "/datos/equipos.xlsx" gives "/datos". A
  // relative name is resolved against the working folder, and the path need not exist.
  const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
  if (auto path = dialogs_->OpenFile(this, FromUtf8(filter), FromUtf8(defaultExtension), folder)) {
    return path->toStdString();
  }
  return std::nullopt;
}

void TWizardWindow::ProjectsChanged(const std::vector<TProjectRow>& projects) { cxelCBProject->SetRows(projects); }

void TWizardWindow::CategoriesChanged(const std::vector<TCategoryRow>& categories) {
  // A new tree starts with nothing chosen: a name left from the earlier list would not
  // match the list's current row, which is what the import takes.
  dbltvCategory->SetRows(categories);
}

std::optional<std::string> TWizardWindow::SaveFileDialog(const std::string& filter, const std::string& defaultExtension,
                                                         const std::string& suggested) {
  if (auto path = dialogs_->SaveFile(this, FromUtf8(filter), FromUtf8(defaultExtension), FromUtf8(suggested))) {
    return path->toStdString();
  }
  return std::nullopt;
}

void TWizardWindow::ShowInfo(const std::string& text) { dialogs_->ShowInfo(this, FromUtf8(text)); }

// A disabled control does not take the focus, so it has to be enabled first.
void TWizardWindow::FocusControl(Control control) { Widget(control)->setFocus(Qt::OtherFocusReason); }

void TWizardWindow::ShowBusy(const std::string& text) {
  if (text.empty()) {
    lblBusy->clear();
    // Override cursors form a stack: each call with a text pushes one and each empty call takes
    // one off, so the two kinds of call have to come in pairs.
    QApplication::restoreOverrideCursor();
    return;
  }
  lblBusy->setText(FromUtf8(text));
  // The arrow stays beside the hourglass: the window still answers meanwhile (Cancelar
  // leaves a login).
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // Painted now, before the work begins.
  lblBusy->repaint();
  // Lets the painting through but leaves clicks and keys waiting, so no handler starts in the
  // middle of the caller's work.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TWizardWindow::ShowOutcome(const TImportSummary& summary, const std::string& logPath) {
  // Asked from the wizard at this moment, so it must have settled its report and rejected rows
  // before it calls this.
  const bool report = wizard_->ReportPath().has_value();
  const bool rejected = wizard_->HasRejectedRows();
  pnlOutcome->Show(summary, FromUtf8(logPath), report, rejected);
  pnlFinalOutcome->Show(summary, FromUtf8(logPath), report, rejected);
  // Brought above the other controls of its page, which may share its place.
  pnlOutcome->raise();
}

void TWizardWindow::SetProgressMax(int maximum) {
  // A range of 0 to 0 would turn the bar into a busy indicator; an empty run shows an
  // empty bar instead.
  cxpbProcessFile->setRange(0, std::max(maximum, 1));
  // Keeps the real count for the record text: with 0 records the bar gets the range 0 to 1 while
  // the count stays 0.
  records_ = maximum;
}

void TWizardWindow::SetProgressPosition(int position) {
  // QProgressBar ignores a value outside its range and would stay where it was; the clamp moves it
  // to the nearest end instead. SetProgressMax has to come first, for both the range and the
  // count: position 12 of 40 reads "Registro 12 de 40", and 0 clears the text.
  cxpbProcessFile->setValue(std::clamp(position, cxpbProcessFile->minimum(), cxpbProcessFile->maximum()));
  lblRecord->setText(position > 0 ? QStringLiteral("Registro %1 de %2").arg(position).arg(records_) : QString());
}

void TWizardWindow::SetAnimating(bool running) { gifTable->SetRunning(running); }

// Unlike ShowBusy this lets user input through, so a click on Cancelar can run its handler inside
// this call; the wizard has to expect its state to change here.
void TWizardWindow::ProcessMessages() { QCoreApplication::processEvents(); }

// Goes through closeEvent like the window's own close button, so FormCloseQuery can still refuse.
void TWizardWindow::CloseWindow() { close(); }

}  // namespace quorvix

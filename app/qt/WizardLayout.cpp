// The controls of the wizard window at their places: left and top in pixels, then width
// and height, within the window, a strip or a page.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

#include "app/qt/CategoryChooser.h"
#include "app/qt/OutcomePanel.h"
#include "app/qt/Painted.h"
#include "app/qt/ProjectChooser.h"
#include "app/qt/WizardWindow.h"
#include "db/Dialect.h"

namespace quorvix {

namespace {

// The three strips fill the window from top to bottom: 57 + 235 + 53 = 345, which is ClientHeight.
// A change to one height has to be made good in another or in ClientHeight.
constexpr int TopStripHeight = 57;
constexpr int PageAreaHeight = 235;
constexpr int BottomStripHeight = 53;
constexpr int EntryHeight = 21;
// Both the running panel and cbSkipBadRows take their top from this height (235 - 124 = 111), so
// the panel covers the check box exactly where it starts.
constexpr int ExecutePanelHeight = 124;

// The parent goes last in the constructor call, after the extra arguments: a button with a caption
// becomes QPushButton(text, parent). The parent owns the widget and deletes it, so the raw
// pointers kept by the window need no delete. The geometry is relative to that parent.
template <typename W, typename... Args>
W* Place(QWidget* parent, const char* name, QRect geometry, Args&&... args) {
  auto* widget = new W(std::forward<Args>(args)..., parent);
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(geometry);
  return widget;
}

// A width or height of 0 means the label's natural size, measured here with the font inherited at
// this moment. A caller who changes the font afterwards has to call adjustSize, or longer text is
// cut off.
QLabel* PlaceLabel(QWidget* parent, const char* name, int left, int top, const QString& text, int width = 0,
                   int height = 0) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  const QSize natural = label->sizeHint();
  label->setGeometry(left, top, width > 0 ? width : natural.width(), height > 0 ? height : natural.height());
  return label;
}

// The label beside an entry of page two, level with the entry's text.
QLabel* EntryLabel(QWidget* page, const char* name, int entryTop, const QString& text) {
  auto* label = PlaceLabel(page, name, 64, entryTop, text, 105, EntryHeight);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

// Starts from the font the widget already has, so a pixelSize of 0 changes the weight alone. The
// widget keeps its old geometry.
void MakeBold(QWidget* widget, int pixelSize = 0) {
  QFont font = widget->font();
  font.setBold(true);
  if (pixelSize > 0) font.setPixelSize(pixelSize);
  widget->setFont(font);
}

// A plain child widget shows its parent's background unless autoFillBackground is on, so the white
// palette colour needs it. addWidget gives the page the next index, and ShowPage selects by that
// index: the order of the calls is the page order.
QWidget* WhitePage(QStackedWidget* notebook, const char* name) {
  auto* page = new QWidget(notebook);
  page->setObjectName(QLatin1String(name));
  page->setAutoFillBackground(true);
  QPalette palette = page->palette();
  palette.setColor(QPalette::Window, Qt::white);
  page->setPalette(palette);
  notebook->addWidget(page);
  return page;
}

}  // namespace

void TWizardWindow::BuildTopStrip() {
  // The labels are children of the banner, so they are drawn over it and their places count from
  // its corner.
  auto* banner = Place<TBanner>(this, "Image1", {0, 0, ClientWidth, TopStripHeight});
  Label1 = PlaceLabel(banner, "Label1", 16, 8, QStringLiteral("Importación de dispositivos a Korvane CMDB"));
  MakeBold(Label1);
  Label1->adjustSize();
  // The fixed width of 200 leaves room for other step texts and for the bold font, so this label
  // needs no adjustSize.
  lblStepCount = PlaceLabel(banner, "lblStepCount", 17, 32, QStringLiteral("Paso 1 de 4"), 200, 0);
  MakeBold(lblStepCount);
}

void TWizardWindow::BuildPages() {
  // The pages get the indexes 0 to 3 in the order of the calls below; moving one changes what
  // ShowPage shows for a number.
  NotebookSteps = Place<QStackedWidget>(this, "NotebookSteps", {0, TopStripHeight, ClientWidth, PageAreaHeight});
  BuildFirstStep(WhitePage(NotebookSteps, "FirstStep"));
  BuildSecondStep(WhitePage(NotebookSteps, "SecondStep"));
  BuildThirdStep(WhitePage(NotebookSteps, "ThirdStep"));
  BuildFinalStep(WhitePage(NotebookSteps, "FinalStep"));
  // The stored page; start-up moves to the first one.
  NotebookSteps->setCurrentIndex(1);
}

void TWizardWindow::BuildFirstStep(QWidget* page) {
  auto* welcome = PlaceLabel(page, "Label2", 16, 8, QStringLiteral("Bienvenido"));
  // The label was measured in the window's small font, so it has to be measured again once the
  // text is 16 pixels and bold.
  MakeBold(welcome, 16);
  welcome->adjustSize();
  auto* about = PlaceLabel(page, "Label3", 17, 32,
                           QStringLiteral("Este asistente le permitirá importar sus dispositivos desde "
                                          "Microsoft Excel a Korvane CMDB"),
                           ClientWidth - 34, 40);
  // Word wrap works within the fixed size given above; a longer text gets more lines but no more
  // height than 40 pixels.
  about->setWordWrap(true);
  about->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TWizardWindow::BuildSecondStep(QWidget* page) {
  auto* heading = PlaceLabel(page, "Label10", 16, 8, QStringLiteral("Destino de los datos"));
  MakeBold(heading);
  heading->adjustSize();
  auto* about = PlaceLabel(page, "Label4", 16, 24,
                           QStringLiteral("Datos de configuración de la base de datos a la cual va a "
                                          "importar los dispositivos"),
                           ClientWidth - 30, 28);
  about->setWordWrap(true);
  about->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // Each label runs from 64 to 169 and its entry starts at 174. Just the labels of the server and
  // the database are kept in members, because the wizard reaches those two through Control.
  EntryLabel(page, "Label12", 53, QStringLiteral("Motor"));
  dxPickEditEngine = Place<QComboBox>(page, "dxPickEditEngine", {174, 53, 185, EntryHeight});
  dxPickEditEngine->setEditable(false);
  // The items follow the order of Engines(), so EngineIndex and SelectEngine use positions in that
  // list. The first addItem also selects an item and emits a change; nothing is connected yet, so
  // it cannot reach a wizard that does not exist.
  for (const auto& engine : Engines()) dxPickEditEngine->addItem(QString::fromUtf8(engine.name));

  EntryLabel(page, "Label5", 77, QStringLiteral("Usuario"));
  dxEditUserName = Place<QLineEdit>(page, "dxEditUserName", {174, 77, 185, EntryHeight});

  EntryLabel(page, "Label6", 100, QStringLiteral("Contraseña"));
  dxEditPassword = Place<QLineEdit>(page, "dxEditPassword", {174, 100, 185, EntryHeight});
  dxEditPassword->setEchoMode(QLineEdit::Password);
  // 42 is the character code of the asterisk, shown for each character typed. It affects the
  // display alone: text() still returns the real password to GetText.
  dxEditPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

  Label8 = EntryLabel(page, "Label8", 122, QStringLiteral("Servidor"));
  dxEditServer = Place<QLineEdit>(page, "dxEditServer", {174, 122, 185, EntryHeight});

  Label7 = EntryLabel(page, "Label7", 146, QStringLiteral("Base de Datos"));
  dxEditDataBase = Place<QLineEdit>(page, "dxEditDataBase", {174, 146, 185, EntryHeight});

  PlaceLabel(page, "Label13", 18, 185, QStringLiteral("Nombre del archivo"));
  btEditFileName = Place<QLineEdit>(page, "btEditFileName", {16, 200, 361, EntryHeight});
  dxButton1 = Place<QPushButton>(page, "dxButton1", {384, 200, 20, 20}, QStringLiteral("..."));
  // Empty at first, so its natural size would be useless: it gets a fixed one, ending at 221 + 14
  // = 235, the bottom of the page.
  lblBusy = PlaceLabel(page, "lblBusy", 16, 221, QString(), ClientWidth - 32, 14);
  btTemplate = Place<QPushButton>(page, "btTemplate", {284, 177, 120, 20}, QStringLiteral("Crear plantilla…"));
}

void TWizardWindow::BuildThirdStep(QWidget* page) {
  PlaceLabel(page, "Label15", 24, 28, QStringLiteral("Proyecto"));
  cxelCBProject = Place<TProjectChooser>(page, "cxelCBProject", {89, 26, 224, EntryHeight});
  auto* category = PlaceLabel(page, "Label14", 24, 64, QStringLiteral("Categoria"), 0, EntryHeight);
  category->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  dbltvCategory = Place<TCategoryChooser>(page, "dbltvCategory", {88, 64, 225, EntryHeight});
  // Off at first; the constructor connects its toggled signal to the wizard's SetPreview.
  cbPreview = Place<QCheckBox>(page, "cbPreview", {88, 89, 225, 18}, QStringLiteral("Solo revisar (no guardar nada)"));
  // Under the run's panel while it runs (the choice is fixed then); above the outcome,
  // which sits lower for it, so the next run can be chosen with the last one in view.
  cbSkipBadRows = Place<QCheckBox>(page, "cbSkipBadRows", {88, PageAreaHeight - ExecutePanelHeight, 310, 18},
                                   QStringLiteral("Seguir con las demás filas si una tiene un error"));

  // Made after cbSkipBadRows, so it lies above it in the stacking order. It spans 111 to 235, down
  // to the bottom of the page.
  pnlExecute =
      Place<QFrame>(page, "pnlExecute", {0, PageAreaHeight - ExecutePanelHeight, ClientWidth, ExecutePanelHeight});
  pnlExecute->setFrameShape(QFrame::StyledPanel);
  // Its text says whether the run stores anything; as wide as the panel for either.
  Label11 = PlaceLabel(pnlExecute, "Label11", 16, 12, QStringLiteral("Proceso en ejecución"));
  MakeBold(Label11);
  // adjustSize finds the height of the bold text; the resize then keeps that height and widens the
  // label to 418 - 32 = 386.
  Label11->adjustSize();
  Label11->resize(ClientWidth - 32, Label11->height());
  gifTable = Place<TBusyIndicator>(pnlExecute, "gifTable", {16, 40, 48, 48});
  cxpbProcessFile = Place<QProgressBar>(pnlExecute, "cxpbProcessFile", {80, 54, ClientWidth - 96, 20});
  // A starting range; SetProgressMax replaces it with the number of records.
  cxpbProcessFile->setRange(0, 100);
  cxpbProcessFile->setValue(0);
  lblRecord = PlaceLabel(pnlExecute, "lblRecord", 80, 80, QString(), ClientWidth - 96, 16);
  // Hidden explicitly, so that showing the page does not show it too; SetVisible brings it up for
  // a run.
  pnlExecute->hide();

  // bottom() is the last pixel row inside the check box: 111 + 18 - 1 = 128, so the panel starts
  // at 132 and has 235 - 132 = 103 pixels left.
  const int outcomeTop = cbSkipBadRows->geometry().bottom() + 4;
  pnlOutcome = Place<TOutcomePanel>(page, "pnlOutcome", {0, outcomeTop, ClientWidth, PageAreaHeight - outcomeTop});
  pnlOutcome->hide();
}

void TWizardWindow::BuildFinalStep(QWidget* page) {
  Label9 = PlaceLabel(page, "Label9", 16, 16, QStringLiteral("El proceso ha terminado satisfactoriamente"),
                      ClientWidth - 32, 36);
  Label9->setWordWrap(true);
  Label9->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Below the sentence, the final page's panel has room for the list of what was added.
  constexpr int finalTop = 56;
  // The sentence ends at 16 + 36 = 52, four pixels above this panel, which gets 235 - 56 = 179
  // pixels.
  pnlFinalOutcome =
      Place<TOutcomePanel>(page, "pnlFinalOutcome", {0, finalTop, ClientWidth, PageAreaHeight - finalTop});
  pnlFinalOutcome->hide();
}

void TWizardWindow::BuildBottomStrip() {
  // The strip's top is the sum of the two heights above it; the buttons' places count from the
  // strip, not from the window.
  auto* strip =
      Place<QWidget>(this, "BottomStrip", {0, TopStripHeight + PageAreaHeight, ClientWidth, BottomStripHeight});
  auto* line = Place<QFrame>(strip, "Bevel", {0, 0, ClientWidth, 2});
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  // Siguiente >> is wider than the others so that its caption fits in the window's font;
  // Cancelar and Finalizar keep their places at the right.
  BtBack = Place<QPushButton>(strip, "BtBack", {107, 16, 65, 25}, QStringLiteral("<< Atras"));
  // There is no page before the first one; the wizard switches the button through SetEnabled.
  BtBack->setEnabled(false);
  BtNext = Place<QPushButton>(strip, "BtNext", {179, 16, 78, 25}, QStringLiteral("Siguiente >>"));
  BtCancel = Place<QPushButton>(strip, "BtCancel", {264, 16, 67, 25}, QStringLiteral("Cancelar"));
  BtFinalize = Place<QPushButton>(strip, "BtFinalize", {336, 16, 73, 25}, QStringLiteral("Finalizar"));
}

void TWizardWindow::SetFocusOrder() {
  // Needs each of these controls made already, so it runs after the Build methods. A new control
  // that should take part goes into this list at its place.
  QWidget* const order[] = {dxPickEditEngine, dxEditUserName, dxEditPassword, dxEditServer,  dxEditDataBase,
                            btEditFileName,   dxButton1,      cxelCBProject,  dbltvCategory, cbPreview,
                            cbSkipBadRows,    BtBack,         BtNext,         BtCancel,      BtFinalize};
  // Each call puts one control right after the one before it, so the pairs must be linked from
  // first to last; another order would break links already made.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

}  // namespace quorvix

#include "app/qt/CategoryChooser.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStylePainter>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/qt/CategoryTree.h"
#include "app/qt/CornerGrip.h"

namespace quorvix {

namespace {

constexpr int RowRole = Qt::UserRole + 1;
// The tallest the drop-down opens; a shorter tree gets no more than it needs.
constexpr int PopupHeight = 200;

// The nodes under item, at every depth: the rows of the tree opened out.
int NodeCount(const QStandardItem* item) {
  int count = item->rowCount();
  for (int row = 0; row < item->rowCount(); ++row) count += NodeCount(item->child(row));
  return count;
}

}  // namespace

TCategoryChooser::TCategoryChooser(QWidget* parent)
    : QComboBox(parent),
      popup_(new QFrame(this, Qt::Popup)),
      tree_(new QTreeView(popup_)),
      model_(new QStandardItemModel(this)) {
  setEditable(false);

  // The drop-down is a window of its own; it takes the chooser's font all the same.
  popup_->setAttribute(Qt::WA_WindowPropagation);
  // A click on the chooser while the tree is open only closes the tree, as with any list.
  popup_->setAttribute(Qt::WA_NoMouseReplay);
  popup_->setFrameShape(QFrame::Box);
  auto* layout = new QVBoxLayout(popup_);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addWidget(tree_);
  AddCornerGrip(popup_);

  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setItemsExpandable(true);
  tree_->setSortingEnabled(false);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setUniformRowHeights(true);
  // The classic style draws the dotted lines between the nodes and boxed expand buttons.
  if (QStyle* lines = QStyleFactory::create("Windows")) {
    lines->setParent(tree_);
    tree_->setStyle(lines);
  }
  tree_->installEventFilter(this);

  connect(tree_, &QTreeView::clicked, this, &TCategoryChooser::Choose);
}

QModelIndex TCategoryChooser::IndexOfRow(int row) const {
  const auto found = model_->match(model_->index(0, 0), RowRole, row, 1, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? QModelIndex() : found.first();
}

void TCategoryChooser::SetRows(const std::vector<TCategoryRow>& rows) {
  model_->clear();
  const std::vector<int> parents = CategoryParentRows(rows);
  std::vector<QStandardItem*> items;
  items.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto* item = new QStandardItem(QString::fromStdString(rows[i].name));
    item->setData(static_cast<int>(i), RowRole);
    item->setEditable(false);
    items.push_back(item);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (parents[i] < 0) {
      model_->appendRow(items[i]);
    } else {
      items[static_cast<std::size_t>(parents[i])]->appendRow(items[i]);
    }
  }
  SetText(QString());
}

void TCategoryChooser::SetText(const QString& text) {
  text_ = text;
  if (text.isEmpty()) chosenRow_ = -1;
  update();
}

void TCategoryChooser::showPopup() {
  if (!isEnabled()) return;
  const QModelIndex chosen = IndexOfRow(chosenRow_);
  tree_->clearSelection();
  if (chosen.isValid()) {
    tree_->setCurrentIndex(chosen);
    tree_->scrollTo(chosen);
  }
  // Tall enough for the whole tree opened out, up to PopupHeight; the corner grip makes it
  // taller.
  const int rowHeight = std::max(tree_->sizeHintForRow(0), tree_->fontMetrics().height());
  const QMargins inside = popup_->layout()->contentsMargins();
  const int margins = 2 * popup_->frameWidth() + inside.top() + inside.bottom() + 2 * tree_->frameWidth();
  const int fitting = std::max(NodeCount(model_->invisibleRootItem()), 1) * rowHeight + margins;
  // A short tree gets a short drop-down, not the scroll area's own least height.
  tree_->setMinimumHeight(std::min(fitting, PopupHeight) - margins);
  QRect area(mapToGlobal(QPoint(0, height())), QSize(width(), std::min(fitting, PopupHeight)));
  if (const QScreen* screen = this->screen()) {
    const QRect available = screen->availableGeometry();
    if (area.bottom() > available.bottom()) area.moveBottom(mapToGlobal(QPoint(0, 0)).y() - 1);
  }
  popup_->setGeometry(area);
  popup_->show();
  tree_->setFocus();
}

// The combo box's own list is never used, so only the tree's frame is hidden.
void TCategoryChooser::hidePopup() { popup_->hide(); }

void TCategoryChooser::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText = text_;
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool TCategoryChooser::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Choose(tree_->currentIndex());
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      hidePopup();
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

void TCategoryChooser::Choose(const QModelIndex& index) {
  if (!index.isValid()) return;
  hidePopup();
  chosenRow_ = index.data(RowRole).toInt();
  if (onChosen_) onChosen_(chosenRow_);
}

}  // namespace quorvix

#pragma once

#include <QComboBox>
#include <functional>
#include <vector>

#include "app/WizardView.h"

class QFrame;
class QModelIndex;
class QStandardItemModel;
class QTreeView;

namespace quorvix {

// The category chooser: a drop-down tree of the project's categories, each under its
// parent, in the list's order, with lines and expand buttons. Any node can be chosen;
// the chooser then shows the text it is given, the node's own name. Nothing can be typed.
class TCategoryChooser : public QComboBox {
public:
  explicit TCategoryChooser(QWidget* parent = nullptr);

  // Replaces the tree; nothing is chosen afterwards.
  void SetRows(const std::vector<TCategoryRow>& rows);

  QString Text() const { return text_; }
  // An empty text also forgets the chosen node.
  void SetText(const QString& text);

  // The list row of the node the user chose last, or -1.
  int ChosenRow() const { return chosenRow_; }
  // Called with the node's list row when the user chooses a node.
  void OnChosen(std::function<void(int row)> handler) { onChosen_ = std::move(handler); }

  QTreeView* TreeView() const { return tree_; }
  QFrame* Popup() const { return popup_; }
  // The tree item of a list row, for tests and for keeping the chosen node in view.
  QModelIndex IndexOfRow(int row) const;

  void showPopup() override;
  void hidePopup() override;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Choose(const QModelIndex& index);

  QFrame* popup_;
  QTreeView* tree_;
  QStandardItemModel* model_;
  QString text_;
  int chosenRow_ = -1;
  std::function<void(int)> onChosen_;
};

}  // namespace quorvix

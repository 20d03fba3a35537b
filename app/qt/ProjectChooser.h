#pragma once

#include <QComboBox>
#include <functional>
#include <vector>

#include "app/WizardView.h"

class QStandardItemModel;
class QTableView;

namespace quorvix {

// The project chooser: a drop-down list of the project names only, keyed by the project's
// id. Nothing can be typed; the drop-down can be resized with its grip.
class TProjectChooser : public QComboBox {
public:
  explicit TProjectChooser(QWidget* parent = nullptr);

  // Replaces the list. The project chosen before stays chosen when the new list holds
  // its id; otherwise nothing is chosen.
  void SetRows(const std::vector<TProjectRow>& rows);
  int RowCount() const;

  // Shows the project of that name as chosen, or nothing when no row has that name. Does
  // not count as a choice of the user.
  void ShowChosen(const QString& name);
  // The row the user chose last (0-based), or -1.
  int ChosenRow() const { return currentIndex(); }

  // Called when the user chooses a project other than the one shown.
  void OnChosen(std::function<void(int row)> handler) { onChosen_ = std::move(handler); }

  void showPopup() override;

private:
  void Activated(int row);

  QStandardItemModel* model_;
  QTableView* view_;
  std::function<void(int)> onChosen_;
  int shownRow_ = -1;
};

}  // namespace quorvix

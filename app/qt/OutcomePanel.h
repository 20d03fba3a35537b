#pragma once

#include <QFrame>
#include <QString>

#include "app/WizardView.h"

class QLabel;
class QPushButton;

namespace quorvix {

// What a run did, in figures, with the run log's path and a button that opens the log in
// the desktop's viewer.
class TOutcomePanel : public QFrame {
public:
  explicit TOutcomePanel(QWidget* parent);

  void Show(const TImportSummary& summary, const QString& logPath);

private:
  QLabel* figures_ = nullptr;
  QLabel* log_ = nullptr;
  QPushButton* open_ = nullptr;
  QString logPath_;
};

}  // namespace quorvix

#pragma once

#include <QFrame>
#include <QString>
#include <functional>

#include "app/WizardView.h"

class QLabel;
class QPushButton;

namespace quorvix {

// What a run did, in figures, with what it added to the CMDB, the run log's path, a button
// that opens the log in the desktop's viewer, one that saves the run's per-row report and
// one that saves the rows it did not store, to correct.
class TOutcomePanel : public QFrame {
public:
  explicit TOutcomePanel(QWidget* parent);

  // Called when "Guardar informe…" is pressed.
  void OnSaveReport(std::function<void()> save);
  // Called when "Guardar filas por corregir…" is pressed.
  void OnSaveRejected(std::function<void()> save);
  // Called with the log's path when "Abrir registro" is pressed.
  void OnOpenLog(std::function<void(const QString&)> open);
  // rejected: whether the run left rows to correct.
  void Show(const TImportSummary& summary, const QString& logPath, bool reportSaved, bool rejected = false);

private:
  QLabel* figures_ = nullptr;
  QLabel* added_ = nullptr;
  QLabel* log_ = nullptr;
  QPushButton* saveReport_ = nullptr;
  QPushButton* saveRejected_ = nullptr;
  QPushButton* open_ = nullptr;
  QString logPath_;
  std::function<void()> save_;
  std::function<void()> saveRejectedAction_;
  std::function<void(const QString&)> openLog_;
};

}  // namespace quorvix

#include "app/qt/OutcomePanel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace quorvix {

namespace {

QString Bold(int value) { return QStringLiteral("<b>%1</b>").arg(value); }

QString RunFigures(const TImportSummary& s) {
  QString text = QStringLiteral("<b>Resultado de la importación</b><br>"
                                "%1 filas leídas: %2 guardadas, %3 ya existían, %4 rechazadas por la base de datos.<br>"
                                "No encontrados: %5 proveedores, %6 usuarios, %7 centros de costos.")
                     .arg(Bold(s.rowsRead), Bold(s.stored), Bold(s.namesTaken), Bold(s.refused),
                          Bold(s.missingProviders), Bold(s.missingUsers), Bold(s.missingCostCenters));
  if (s.failedRows > 0) text += QStringLiteral("<br>%1 filas con error.").arg(Bold(s.failedRows));
  return text;
}

QString PreviewFigures(const TImportSummary& s) {
  int codes = 0;
  for (const auto& entry : s.newCodes) codes += entry.second;
  // What each catalogue would gain is in the run log, line by line.
  QString text = QStringLiteral("<b>Revisión: no se guardó nada</b><br>"
                                "%1 filas leídas: %2 se guardarían, %3 ya existen.<br>"
                                "No encontrados: %4 proveedores, %5 usuarios, %6 centros de costos.<br>"
                                "Se agregarían: %7 nombres, %8 estados, %9 campos adicionales, %10 opciones.")
                     .arg(Bold(s.rowsRead), Bold(s.stored), Bold(s.namesTaken), Bold(s.missingProviders),
                          Bold(s.missingUsers), Bold(s.missingCostCenters), Bold(codes), Bold(s.newStatuses),
                          Bold(s.newFields))
                     .arg(Bold(s.newOptions));
  if (s.failedRows > 0) text += QStringLiteral(" %1 filas con error.").arg(Bold(s.failedRows));
  return text;
}

}  // namespace

TOutcomePanel::TOutcomePanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  figures_ = new QLabel(this);
  figures_->setObjectName(QStringLiteral("lblOutcomeFigures"));
  figures_->setTextFormat(Qt::RichText);
  figures_->setWordWrap(true);
  figures_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  log_ = new QLabel(this);
  log_->setObjectName(QStringLiteral("lblOutcomeLog"));
  saveReport_ = new QPushButton(QStringLiteral("Guardar informe…"), this);
  saveReport_->setObjectName(QStringLiteral("btSaveReport"));
  connect(saveReport_, &QPushButton::clicked, this, [this] {
    if (save_) save_();
  });
  open_ = new QPushButton(QStringLiteral("Abrir registro"), this);
  open_->setObjectName(QStringLiteral("btOpenLog"));
  connect(open_, &QPushButton::clicked, this, [this] {
    if (openLog_) openLog_(logPath_);
  });
}

void TOutcomePanel::OnSaveReport(std::function<void()> save) { save_ = std::move(save); }

void TOutcomePanel::OnOpenLog(std::function<void(const QString&)> open) { openLog_ = std::move(open); }

void TOutcomePanel::Show(const TImportSummary& s, const QString& logPath, bool reportSaved) {
  logPath_ = logPath;
  figures_->setText(s.preview ? PreviewFigures(s) : RunFigures(s));
  // The figures on top, the log's path under them, the buttons along the bottom.
  const int margin = 8;
  figures_->setGeometry(margin, 4, width() - 2 * margin, height() - 58);
  open_->adjustSize();
  open_->setGeometry(width() - margin - open_->width(), height() - 28, open_->width(), 23);
  saveReport_->adjustSize();
  saveReport_->setGeometry(open_->x() - 6 - saveReport_->width(), height() - 28, saveReport_->width(), 23);
  saveReport_->setEnabled(reportSaved);
  const int logWidth = width() - 2 * margin;
  log_->setGeometry(margin, height() - 52, logWidth, 20);
  log_->setText(QFontMetrics(log_->font()).elidedText(QStringLiteral("Registro: ") + logPath, Qt::ElideMiddle, logWidth));
  log_->setToolTip(logPath);
  open_->setEnabled(!logPath.isEmpty());
  show();
}

}  // namespace quorvix

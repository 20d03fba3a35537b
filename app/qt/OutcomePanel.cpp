#include "app/qt/OutcomePanel.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace quorvix {

namespace {

QString Bold(int value) { return QStringLiteral("<b>%1</b>").arg(value); }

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
  open_ = new QPushButton(QStringLiteral("Abrir registro"), this);
  open_->setObjectName(QStringLiteral("btOpenLog"));
  connect(open_, &QPushButton::clicked, this,
          [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(logPath_)); });
}

void TOutcomePanel::Show(const TImportSummary& s, const QString& logPath) {
  logPath_ = logPath;
  QString text = QStringLiteral("<b>Resultado de la importación</b><br>"
                                 "%1 filas leídas: %2 guardadas, %3 ya existían, %4 rechazadas por la base de datos.<br>"
                                 "No encontrados: %5 proveedores, %6 usuarios, %7 centros de costos.")
                     .arg(Bold(s.rowsRead), Bold(s.stored), Bold(s.namesTaken), Bold(s.refused),
                          Bold(s.missingProviders), Bold(s.missingUsers), Bold(s.missingCostCenters));
  if (s.failedRows > 0) text += QStringLiteral("<br>%1 filas con error.").arg(Bold(s.failedRows));
  figures_->setText(text);
  const int margin = 8;
  figures_->setGeometry(margin, 4, width() - 2 * margin, height() - 34);
  open_->adjustSize();
  open_->setGeometry(width() - margin - open_->width(), height() - 28, open_->width(), 23);
  const int logWidth = open_->x() - 2 * margin;
  log_->setGeometry(margin, height() - 28, logWidth, 23);
  log_->setText(QFontMetrics(log_->font()).elidedText(QStringLiteral("Registro: ") + logPath, Qt::ElideMiddle, logWidth));
  log_->setToolTip(logPath);
  open_->setEnabled(!logPath.isEmpty());
  show();
}

}  // namespace quorvix

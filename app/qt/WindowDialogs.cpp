#include "app/qt/WindowDialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QUrl>

namespace quorvix {

void TWindowDialogs::ShowError(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, parent);
  box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  // A path or a server named in the text can be copied from it.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  box.exec();
}

void TWindowDialogs::ShowInfo(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("Información"), text, QMessageBox::Ok, parent);
  box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  box.exec();
}

std::optional<QString> TWindowDialogs::SaveFile(QWidget* parent, const QString& filter,
                                                const QString& defaultExtension) {
  QFileDialog dialog(parent, QStringLiteral("Guardar"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QString nameFilters = QtNameFilters(filter);
  if (!nameFilters.isEmpty()) dialog.setNameFilters(nameFilters.split(QStringLiteral(";;")));
  dialog.setDefaultSuffix(defaultExtension);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().constFirst();
}

bool TWindowDialogs::AskYesNo(QWidget* parent, const QString& text, const QRect& keepInView) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("Información"), text, QMessageBox::Yes | QMessageBox::No,
                  parent);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
  box.button(QMessageBox::No)->setText(QStringLiteral("No"));
  box.setDefaultButton(QMessageBox::Yes);
  if (parent != nullptr && !keepInView.isEmpty() && parent->screen() != nullptr) {
    // The box lays itself out when shown; shown once, its size is known and it is moved
    // there. Its frame is taken to be the parent's. Modal from the start, as exec would
    // make it, since a box already shown keeps the modality it was shown with.
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    const QSize frame = parent->window()->frameGeometry().size() - parent->window()->size();
    if (const auto place = PlaceClearOf(box.size() + frame, keepInView, parent->window()->frameGeometry(),
                                        parent->screen()->availableGeometry())) {
      box.move(*place);
    }
  }
  return box.exec() == QMessageBox::Yes;
}

std::optional<QString> TWindowDialogs::OpenFile(QWidget* parent, const QString& filter, const QString& defaultExtension,
                                                const QString& folder) {
  QFileDialog dialog(parent, QStringLiteral("Abrir"), folder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  const QString nameFilters = WorkbookNameFilters(filter);
  if (!nameFilters.isEmpty()) dialog.setNameFilters(nameFilters.split(QStringLiteral(";;")));
  dialog.setDefaultSuffix(defaultExtension);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().constFirst();
}

bool TWindowDialogs::OpenWithDesktop(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::optional<QPoint> PlaceClearOf(const QSize& box, const QRect& keepInView, const QRect& window,
                                   const QRect& screen) {
  constexpr int Gap = 8;
  const int centredX = keepInView.center().x() - box.width() / 2;
  const QPoint places[] = {
      {centredX, keepInView.bottom() + 1 + Gap},
      {window.right() + 1 + Gap, keepInView.top()},
      {window.left() - Gap - box.width(), keepInView.top()},
      {centredX, keepInView.top() - Gap - box.height()},
  };
  for (const QPoint& place : places) {
    if (screen.contains(QRect(place, box))) return place;
  }
  return std::nullopt;
}

QString QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    patterns.removeAll(QString());
    if (patterns.isEmpty()) continue;
    const QString description = parts[i].trimmed();
    entries << (description.isEmpty() ? QString() : description + QLatin1Char(' ')) + QLatin1Char('(') +
                   patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return entries.join(QStringLiteral(";;"));
}

QString WorkbookNameFilters(const QString& filter) {
  QString single = QtNameFilters(filter);
  if (single.isEmpty()) return single;
  QStringList patterns;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (qsizetype i = 1; i < parts.size(); i += 2) {
    for (const QString& pattern : parts[i].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      if (!pattern.trimmed().isEmpty() && !patterns.contains(pattern.trimmed())) patterns << pattern.trimmed();
    }
  }
  return QStringLiteral("Libros de Excel (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(");;") + single;
}

}  // namespace quorvix

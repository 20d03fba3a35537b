#include "app/qt/OutcomePanel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "app/RunEndWords.h"

namespace quorvix {

namespace {

QString Bold(int value) { return QStringLiteral("<b>%1</b>").arg(value); }

// A count and its words, in agreement: "1 fila leída", "3 filas leídas".
QString Count(int value, const char* singular, const char* plural) {
  return Bold(value) + QLatin1Char(' ') + QString::fromUtf8(value == 1 ? singular : plural);
}

QString NotFound(const TImportSummary& s) {
  return QStringLiteral("No encontrados: ") + Count(s.missingProviders, "proveedor", "proveedores") +
         QStringLiteral(", ") + Count(s.missingUsers, "usuario", "usuarios") + QStringLiteral(", ") +
         Count(s.missingCostCenters, "centro de costos", "centros de costos") + QLatin1Char('.');
}

// One line of the figures, and how much it matters: where the panel is short of room the
// lines that matter least go to its tooltip.
struct Part {
  QString html;
  int weight;
};

QString Title(const TImportSummary& s, const char* what, const char* finished) {
  if (s.ending.kind == TRunEndKind::Finished) return QStringLiteral("<b>") + QString::fromUtf8(finished);
  // "657 de 3000" kept on one line.
  const QString words =
      QString::fromStdString(RunEndWords(s))
          .toHtmlEscaped()
          .replace(QRegularExpression(QStringLiteral(" (\\d+) de (\\d+)$")), QStringLiteral(" \\1&nbsp;de&nbsp;\\2"));
  return QStringLiteral("<b>") + QString::fromUtf8(what) + QLatin1Char(' ') + words;
}

// What a run that did not go to its end left unread, and what the box to set bad rows
// aside would have done; none after a run that went to its end.
void AddEnding(const TImportSummary& s, std::vector<Part>& parts) {
  const std::string sentence = RunEndSentence(s, "«Seguir con las demás filas…» marcada");
  if (!sentence.empty()) parts.push_back({QString::fromStdString(sentence).toHtmlEscaped(), 8});
}

std::vector<Part> RunFigures(const TImportSummary& s) {
  // What the run added is counted beside the title (on a line of its own under the
  // figures after an early end); the list itself is below the figures where the panel has
  // room, and always in the tooltip.
  const QString added = s.added.empty()       ? QStringLiteral("nada agregado a la CMDB")
                        : s.added.size() == 1 ? QStringLiteral("1 nombre agregado a la CMDB")
                                              : QStringLiteral("%1 nombres agregados a la CMDB").arg(s.added.size());
  const bool finished = s.ending.kind == TRunEndKind::Finished;
  std::vector<Part> parts{{Title(s, "Importación", "Resultado de la importación") + QStringLiteral("</b>") +
                               (finished ? QStringLiteral(" (") + added + QLatin1Char(')') : QString()),
                           9}};
  AddEnding(s, parts);
  parts.push_back({Count(s.rowsRead, "fila leída", "filas leídas") + QStringLiteral(": ") +
                       Count(s.stored, "guardada", "guardadas") + QStringLiteral(", ") +
                       Count(s.namesTaken, "ya existía", "ya existían") + QStringLiteral(", ") +
                       Count(s.refused, "rechazada por la base de datos", "rechazadas por la base de datos") +
                       QLatin1Char('.'),
                   7});
  parts.push_back({NotFound(s), finished ? 6 : 4});
  if (s.failedRows > 0)
    parts.push_back({Count(s.failedRows, "fila con error", "filas con error") + QLatin1Char('.'), 5});
  if (!finished) parts.push_back({added.left(1).toUpper() + added.mid(1) + QLatin1Char('.'), 3});
  return parts;
}

// One line a name the run added, with the record that first needed it.
QString AddedList(const TImportSummary& s) {
  QStringList lines;
  for (const TAddition& addition : s.added) {
    QString line = QString::fromStdString(addition.kind) + QStringLiteral(": ") + QString::fromStdString(addition.name);
    if (addition.record > 0) line += QStringLiteral(" (registro %1)").arg(addition.record);
    lines << line;
  }
  return lines.join(QLatin1Char('\n'));
}

// As many lines of the list as the height holds, the last saying how many more there are.
QString AddedLines(const QString& list, int count, const QFontMetrics& metrics, int width, int height) {
  QStringList lines = list.split(QLatin1Char('\n'));
  const int room = std::max(height / metrics.lineSpacing() - 1, 1);
  if (lines.size() > room) {
    const auto more = lines.size() - room + 1;
    lines = lines.mid(0, room - 1);
    lines << QStringLiteral("… y %1 más (pase el puntero por aquí para verlos todos)").arg(more);
  }
  for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, width);
  return QStringLiteral("Agregado a la CMDB (%1):\n").arg(count) + lines.join(QLatin1Char('\n'));
}

std::vector<Part> PreviewFigures(const TImportSummary& s) {
  int codes = 0;
  for (const auto& entry : s.newCodes) codes += entry.second;
  // What each catalogue would gain is in the run log, line by line.
  std::vector<Part> parts{{Title(s, "Revisión", "Revisión") + QStringLiteral(": no se guardó nada</b>"), 9}};
  AddEnding(s, parts);
  parts.push_back({Count(s.rowsRead, "fila leída", "filas leídas") + QStringLiteral(": ") +
                       Count(s.stored, "se guardaría", "se guardarían") + QStringLiteral(", ") +
                       Count(s.namesTaken, "ya existe", "ya existen") + QLatin1Char('.'),
                   7});
  parts.push_back({NotFound(s), s.ending.kind == TRunEndKind::Finished ? 6 : 4});
  QString wouldAdd = QStringLiteral("Se agregarían: ") + Count(codes, "nombre", "nombres") + QStringLiteral(", ") +
                     Count(s.newStatuses, "estado", "estados") + QStringLiteral(", ") +
                     Count(s.newFields, "campo adicional", "campos adicionales") + QStringLiteral(", ") +
                     Count(s.newOptions, "opción", "opciones") + QLatin1Char('.');
  if (s.failedRows > 0) {
    wouldAdd += QLatin1Char(' ') + Count(s.failedRows, "fila con error", "filas con error") + QLatin1Char('.');
  }
  parts.push_back({wouldAdd, 5});
  return parts;
}

QString Joined(const std::vector<Part>& parts) {
  QStringList lines;
  for (const Part& part : parts) lines << part.html;
  return lines.join(QStringLiteral("<br>"));
}

// The figures' text in the height given: the lines that matter least are left out, to
// the tooltip (as plain text), until the rest fits; the title and the line under it stay.
void Fit(QLabel& label, std::vector<Part> parts, int width, int height, QStringList& left) {
  label.setText(Joined(parts));
  while (parts.size() > 2 && label.heightForWidth(width) > height) {
    const auto least =
        std::min_element(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.weight < b.weight; });
    left.prepend(QString(least->html).remove(QRegularExpression(QStringLiteral("<[^>]*>"))));
    parts.erase(least);
    label.setText(Joined(parts));
  }
}

}  // namespace

TOutcomePanel::TOutcomePanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  figures_ = new QLabel(this);
  figures_->setObjectName(QStringLiteral("lblOutcomeFigures"));
  figures_->setTextFormat(Qt::RichText);
  figures_->setWordWrap(true);
  figures_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  added_ = new QLabel(this);
  added_->setObjectName(QStringLiteral("lblOutcomeAdded"));
  added_->setTextFormat(Qt::PlainText);
  added_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  log_ = new QLabel(this);
  log_->setObjectName(QStringLiteral("lblOutcomeLog"));
  saveReport_ = new QPushButton(QStringLiteral("Guardar informe…"), this);
  saveReport_->setObjectName(QStringLiteral("btSaveReport"));
  connect(saveReport_, &QPushButton::clicked, this, [this] {
    if (save_) save_();
  });
  saveRejected_ = new QPushButton(QStringLiteral("Guardar filas por corregir…"), this);
  saveRejected_->setObjectName(QStringLiteral("btSaveRejected"));
  connect(saveRejected_, &QPushButton::clicked, this, [this] {
    if (saveRejectedAction_) saveRejectedAction_();
  });
  open_ = new QPushButton(QStringLiteral("Abrir registro"), this);
  open_->setObjectName(QStringLiteral("btOpenLog"));
  connect(open_, &QPushButton::clicked, this, [this] {
    if (openLog_) openLog_(logPath_);
  });
}

void TOutcomePanel::OnSaveReport(std::function<void()> save) { save_ = std::move(save); }

void TOutcomePanel::OnSaveRejected(std::function<void()> save) { saveRejectedAction_ = std::move(save); }

void TOutcomePanel::OnOpenLog(std::function<void(const QString&)> open) { openLog_ = std::move(open); }

void TOutcomePanel::Show(const TImportSummary& s, const QString& logPath, bool reportSaved, bool rejected) {
  logPath_ = logPath;
  // The figures on top, the log's path under them, the buttons along the bottom. Where
  // the figures leave no room for the path's line (the shorter panel of page three), the
  // path is in the tooltip of "Abrir registro" and on the final page; where they leave no
  // room for themselves, their last lines are in their tooltip.
  const int margin = 8;
  const int inner = width() - 2 * margin;
  const int buttonsTop = height() - 28;
  const int logTop = buttonsTop - 24;
  QStringList left;
  Fit(*figures_, s.preview ? PreviewFigures(s) : RunFigures(s), inner, buttonsTop - 8, left);
  figures_->setGeometry(margin, 4, inner, logTop - 6);
  const int figuresBottom = 4 + figures_->heightForWidth(inner);
  const bool logShown = figuresBottom <= logTop;
  const int belowFigures = logShown ? logTop : buttonsTop;
  if (!logShown) figures_->setGeometry(margin, 4, inner, buttonsTop - 8);
  const QString list = AddedList(s);
  left << list;
  left.removeAll(QString());
  figures_->setToolTip(left.join(QLatin1Char('\n')));
  // The list of what the run added, between the figures and the log, where the panel is
  // tall enough for two lines of it at least (a preview's figures count it already).
  const int room = belowFigures - figuresBottom - 4;
  const QFontMetrics metrics(added_->font());
  const bool listShown = !s.preview && !s.added.empty() && room >= 3 * metrics.lineSpacing();
  added_->setVisible(listShown);
  if (listShown) {
    figures_->setGeometry(margin, 4, inner, figuresBottom - 4);
    added_->setGeometry(margin, figuresBottom + 4, inner, room);
    added_->setText(AddedLines(list, static_cast<int>(s.added.size()), metrics, inner, room));
    added_->setToolTip(list);
  }
  open_->adjustSize();
  open_->setGeometry(width() - margin - open_->width(), buttonsTop, open_->width(), 23);
  saveReport_->adjustSize();
  saveReport_->setGeometry(open_->x() - 6 - saveReport_->width(), buttonsTop, saveReport_->width(), 23);
  saveReport_->setEnabled(reportSaved);
  saveRejected_->adjustSize();
  saveRejected_->setGeometry(saveReport_->x() - 6 - saveRejected_->width(), buttonsTop, saveRejected_->width(), 23);
  saveRejected_->setEnabled(rejected);
  const QString history = QStringLiteral(
      "Los registros de las ejecuciones anteriores quedan en la misma "
      "carpeta como Quorvix-AAAA-MM-DD_HHMMSS.log.");
  log_->setGeometry(margin, logTop, inner, 20);
  log_->setText(QFontMetrics(log_->font()).elidedText(QStringLiteral("Registro: ") + logPath, Qt::ElideMiddle, inner));
  log_->setToolTip(logPath + QLatin1Char('\n') + history);
  log_->setVisible(logShown);
  open_->setToolTip(logShown ? QString() : QStringLiteral("Registro: ") + logPath + QLatin1Char('\n') + history);
  open_->setEnabled(!logPath.isEmpty());
  show();
}

}  // namespace quorvix

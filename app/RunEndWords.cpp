/*
 * Turns a run's summary into Spanish text: RunEndWords gives a phrase for how and where it ended,
 * and RunEndSentence tells how many rows were left unread. Both choose by the kind of ending and
 * count with its record and dataRows.
 */
#include "app/RunEndWords.h"

namespace quorvix {

namespace {

// " en el registro 3 de 34", " después del registro 657 de 3000".
std::string Where(const TRunEnd& end, const char* at) {
  // Only a failure has this wording; a run stopped at record 0 of 34 still reads "después del
  // registro 0 de 34".
  if (end.record == 0 && end.kind == TRunEndKind::Failed) return " antes de la primera fila";
  return std::string(at) + std::to_string(end.record) + " de " + std::to_string(end.dataRows);
}

}  // namespace

std::string RunEndWords(const TImportSummary& summary) {
  const TRunEnd& end = summary.ending;
  switch (end.kind) {
    case TRunEndKind::Finished:
      return summary.refused > 0 || summary.failedRows > 0 ? "completa, con filas que no se guardaron" : "completa";
    case TRunEndKind::StoppedByUser:
      return "detenida por el usuario" + Where(end, " después del registro ");
    case TRunEndKind::StoppedOnClose:
      return "detenida al cerrar la ventana" + Where(end, " después del registro ");
    case TRunEndKind::StoppedBySignal:
      return "detenida por la señal " + end.signal + Where(end, " después del registro ");
    case TRunEndKind::Failed:
      return "terminada por un error" + Where(end, " en el registro ");
  }
  return {};
}

std::string RunEndSentence(const TImportSummary& summary, const std::string& skipBadRows) {
  const TRunEnd& end = summary.ending;
  if (end.kind == TRunEndKind::Finished || end.dataRows == 0) return {};
  // The record where the run ended counts as read, even if it failed: 657 of 3000 leaves 2343, and
  // an error at 3 of 34 leaves 31.
  const int left = end.dataRows - end.record;
  std::string sentence = left <= 0   ? "Ninguna fila quedó sin leer."
                         : left == 1 ? "1 fila quedó sin leer."
                                     : std::to_string(left) + " filas quedaron sin leer.";
  if (end.kind == TRunEndKind::Failed && end.badCell) {
    sentence += " Con " + skipBadRows + ", la " + (summary.preview ? "revisión" : "importación") + " habría seguido.";
  }
  return sentence;
}

}  // namespace quorvix

#include "cli/RunSummary.h"

#include <string>
#include <utility>

#include "Tools/Errors.h"
#include "app/RunEndWords.h"
#include "cli/CommandLine.h"
#include "cli/ProgressReport.h"
#include "cli/Wording.h"

namespace quorvix::cli {

namespace {

constexpr const char* RunAgain = "ejecute de nuevo: las filas ya guardadas se informarán como ya existentes.";

// The summary reads whole in a terminal of this many columns.
constexpr std::size_t SummaryColumns = 40;

// A label and its figure, the figure's last character in the last column. A figure that
// does not fit beside its label goes whole on the next line: a narrow terminal would
// otherwise break it in two.
void PrintEntry(std::ostream& out, const std::string& indent, const std::string& label, const std::string& value) {
  const std::size_t used = Columns(indent) + Columns(label) + 1 + Columns(value);
  if (used <= SummaryColumns) {
    out << indent << label << std::string(SummaryColumns - used + 1, ' ') << value << '\n';
  } else {
    out << indent << label << '\n' << indent << "  " << value << '\n';
  }
}

void PrintEntry(std::ostream& out, const std::string& indent, const std::string& label, int count) {
  PrintEntry(out, indent, label, std::to_string(count));
}

// How the run ended; a run that an error ended before it began says so too.
std::string Outcome(const TImportSummary& summary, const RunEnd& end) {
  if (end.status == ExitRunError && summary.ending.kind != TRunEndKind::Failed) return "terminada por un error";
  return RunEndWords(summary);
}

// Where the run ended, when it did not go to its end.
void PrintEnding(std::ostream& out, const TImportSummary& summary) {
  if (const std::string sentence = RunEndSentence(summary, "--skip-bad-rows"); !sentence.empty()) {
    out << sentence << '\n';
  }
}

// What to correct before running again, by the error that ended the run.
std::string AfterError(const RunEnd& end) {
  if (!end.failure) return "Corrija la causa del error y ";
  try {
    std::rethrow_exception(end.failure);
  } catch (const ConversionError&) {
    return "Corrija la celda y ";
  } catch (const CellTextTooLong&) {
    return "Corrija la celda y ";
  } catch (const WorkbookError&) {
    return "Corrija el libro y ";
  } catch (...) {
    if (end.connectionLost) return "Cuando la base de datos vuelva a responder, ";
  }
  return "Corrija la causa del error y ";
}

// What to do after a run that did not store every row; empty after one that did. A rerun
// of the same sheet is always the way on: the rows stored before are reported as taken.
std::string NextStep(const RunEnd& end) {
  switch (end.status) {
    case ExitDone:
      return {};
    case ExitRowsNotStored:
      return std::string("Revise en el registro de la ejecución las filas que no se guardaron, corríjalas y ") +
             RunAgain;
    case ExitRunError:
      return AfterError(end) + RunAgain;
    default:
      return std::string("Para seguir, ") + RunAgain;
  }
}

void PrintTimeAndLog(std::ostream& out, const TImportSummary& summary, const RunEnd& end) {
  if (!summary.dateOrder.empty()) PrintEntry(out, "  ", "Orden de las fechas", summary.dateOrder);
  PrintEntry(out, "  ", "Tiempo", FormatDuration(end.seconds) + " (" + FormatDecimal(end.seconds) + " s)");
  // A path seldom fits beside the label; it has a line of its own, to copy whole.
  if (!end.logFile.empty()) out << "  Registro de la ejecución\n    " << end.logFile.string() << '\n';
  if (!end.rejectedFile) return;
  if (end.rejectedRows == 0) {
    PrintEntry(out, "  ", "Filas por corregir", "ninguna; no se escribió el libro");
  } else {
    PrintEntry(out, "  ", "Filas por corregir", std::to_string(end.rejectedRows));
    out << (end.rejectedFailure.empty() ? "    " : "    no se pudo escribir ") << end.rejectedFile->string() << '\n';
  }
}

// What the run added to the CMDB, one line each, so that a name made by a typo shows at
// once.
void PrintAdded(std::ostream& out, const TImportSummary& summary) {
  out << "  Agregado a la CMDB" << (summary.added.empty() ? ": nada" : "") << '\n';
  for (const TAddition& addition : summary.added) {
    out << "    " << addition.kind << ": " << addition.name;
    if (addition.record > 0) out << " (registro " << addition.record << ')';
    out << '\n';
  }
}

// What a preview found: what a run would store and add, nothing of it written.
void PrintPreviewSummary(std::ostream& out, const TImportSummary& summary, const RunEnd& end) {
  const std::pair<const char*, int> counts[] = {
      {"Filas leídas", summary.rowsRead},
      {"CI que se guardarían", summary.stored},
      {"Nombres ya existentes", summary.namesTaken},
      {"Proveedores no encontrados", summary.missingProviders},
      {"Usuarios no encontrados", summary.missingUsers},
      {"Centros de costos no encontrados", summary.missingCostCenters},
      {"Filas con error", summary.failedRows},
      {"Estados nuevos", summary.newStatuses},
      {"Estados que se asociarían", summary.statusLinks},
      {"Campos adicionales nuevos", summary.newFields},
      {"Opciones nuevas de campos de lista", summary.newOptions},
  };
  out << "Resumen de la revisión (" << (end.status == ExitDone ? "completa" : Outcome(summary, end))
      << "; no se guardó nada)\n";
  PrintEnding(out, summary);
  for (const auto& [label, count] : counts) PrintEntry(out, "  ", label, count);
  out << "  Nombres nuevos por catálogo" << (summary.newCodes.empty() ? ": ninguno" : "") << '\n';
  for (const auto& [catalogue, count] : summary.newCodes) PrintEntry(out, "    ", catalogue, count);
  PrintTimeAndLog(out, summary, end);
  if (end.status == ExitDone) {
    out << "Para importar, ejecute la misma orden sin --preview.\n";
  } else if (end.status == ExitRunError) {
    out << AfterError(end) << "revise de nuevo.\n";
  }
  out << std::flush;
}

}  // namespace

void PrintSummary(std::ostream& out, const TImportSummary& summary, const RunEnd& end) {
  if (summary.preview) {
    PrintPreviewSummary(out, summary, end);
    return;
  }
  const std::pair<const char*, int> counts[] = {
      {"Filas leídas", summary.rowsRead},
      {"CI guardados", summary.stored},
      {"Nombres ya existentes", summary.namesTaken},
      {"Proveedores no encontrados", summary.missingProviders},
      {"Usuarios no encontrados", summary.missingUsers},
      {"Centros de costos no encontrados", summary.missingCostCenters},
      {"Rechazados por la base de datos", summary.refused},
      {"Filas con error", summary.failedRows},
  };
  out << "Resumen de la importación (" << Outcome(summary, end) << ")\n";
  PrintEnding(out, summary);
  for (const auto& [label, count] : counts) PrintEntry(out, "  ", label, count);
  PrintAdded(out, summary);
  PrintTimeAndLog(out, summary, end);
  if (const std::string next = NextStep(end); !next.empty()) out << next << '\n';
  out << std::flush;
}

}  // namespace quorvix::cli

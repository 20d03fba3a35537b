#pragma once

#include <string>

#include "app/WizardView.h"

namespace quorvix {

// How a run ended and where, in the words the window's outcome and the command line's
// summary both use: "completa", "completa, con filas que no se guardaron", "terminada por
// un error en el registro 3 de 34", "detenida por el usuario después del registro 657 de
// 3000", "detenida al cerrar la ventana …", "detenida por la señal SIGINT …".
std::string RunEndWords(const TImportSummary& summary);

// What a run that did not go to its end left unread ("2343 filas quedaron sin leer.");
// after a cell that ended it, that setting such rows aside would have let it go on, the
// setting named as the front end names it (skipBadRows: "--skip-bad-rows"). Empty for a
// run that went to its end.
std::string RunEndSentence(const TImportSummary& summary, const std::string& skipBadRows);

}  // namespace quorvix

#pragma once

class QCoreApplication;

namespace quorvix {

// Qt's own texts in Spanish (the file dialog, its columns, the standard buttons): Qt's
// catalogues (qt_es.qm and those it names, package qt6-translations-l10n), and the few
// texts they lack, such as the file dialog's "Folder". The translators live as long as
// the application.
void InstallSpanishTexts(QCoreApplication& application);

}  // namespace quorvix

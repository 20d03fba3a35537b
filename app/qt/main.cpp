// The program a person starts: one wizard window per user session.
#include <QApplication>
#include <clocale>

#include "Tools/Settings.h"
#include "app/RunLog.h"
#include "app/qt/QtSpanish.h"
#include "app/qt/SingleInstance.h"
#include "app/qt/WizardWindow.h"

int main(int, char** argv) {
  using namespace quorvix;
  // A second start ends here, silently; the first keeps the lock until it ends.
  const TSingleInstanceGuard guard("KorvaneQuorvix");
  if (guard.AlreadyRunning()) return 0;

  // The program takes no arguments; Qt sees only the program's name.
  int argc = 1;
  char* arguments[] = {argv[0], nullptr};
  QApplication application(argc, arguments);
  // Qt set the process's locale from the user's; numbers the libraries write into files
  // keep the C forms (a point before the decimals) whatever the user's are.
  std::setlocale(LC_NUMERIC, "C");
  // Qt's own dialogs (the file dialog, the standard buttons) speak Spanish.
  InstallSpanishTexts(application);

  TWizardWindow window(TWizardEnvironment{DefaultSettingsFolder, ProgramFolder()});
  window.show();
  application.exec();
  return 0;
}

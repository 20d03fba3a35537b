#include "cli/Password.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace quorvix::cli {

namespace {

std::string FirstLine(std::istream& in) {
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Echo off on the terminal for as long as the object lives.
class EchoOff {
public:
  EchoOff() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

private:
  termios saved_{};
  bool active_ = false;
};

}  // namespace

std::string ReadPassword(const Options& options) {
  if (!options.passwordVariable.empty()) {
    const char* value = std::getenv(options.passwordVariable.c_str());
    if (value == nullptr) {
      // Not named: it may be the password itself, given by mistake.
      throw UsageError("La variable de entorno que nombra --password-env no está definida.");
    }
    return value;
  }
  if (options.passwordFile) {
    std::ifstream file(*options.passwordFile, std::ios::binary);
    if (!file) throw UsageError("No se puede leer el archivo de la contraseña " + options.passwordFile->string() + ".");
    return FirstLine(file);
  }
  if (isatty(STDIN_FILENO)) {
    std::cerr << "Contraseña: " << std::flush;
    std::string password;
    {
      EchoOff echoOff;
      password = FirstLine(std::cin);
    }
    std::cerr << '\n';
    return password;
  }
  throw UsageError(
      "Falta la contraseña: indique --password-env VARIABLE o --password-file ARCHIVO "
      "(la entrada no es una terminal donde pedirla).");
}

}  // namespace quorvix::cli

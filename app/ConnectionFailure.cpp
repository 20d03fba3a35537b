#include "app/ConnectionFailure.h"

#include <algorithm>

#include "Tools/OneLine.h"

namespace quorvix {

namespace {

// The driver's words in brackets, without the full stop that our sentence ends with.
std::string DriverWords(const std::string& text) {
  std::string line = OneLine(text);
  while (!line.empty() && (line.back() == '.' || line.back() == ' ')) line.pop_back();
  return line;
}

// Drivers word a timeout in the user's language, and psqlODBC gives it the state of any
// failed connection (08001): an attempt that used up the login timeout is one that timed
// out, whatever its words. libpq counts the timeout in whole seconds from the second it
// started in, so it may give up up to a second early.
bool TimedOut(const DatabaseError& error, int timeoutSeconds, std::chrono::duration<double> waited) {
  const std::string& state = error.SqlState();
  if (state == "HYT00" || state == "S1T00") return true;
  if (timeoutSeconds <= 0) return false;
  const double seconds = timeoutSeconds;
  return waited.count() >= std::max(seconds - 1.0, seconds / 2);
}

}  // namespace

std::string ConnectionFailureText(const std::string& server, int timeoutSeconds, const DatabaseError& error,
                                  std::chrono::duration<double> waited) {
  if (TimedOut(error, timeoutSeconds, waited)) {
    return "El servidor " + server + " no respondió en " + std::to_string(timeoutSeconds) +
           (timeoutSeconds == 1 ? " segundo" : " segundos") +
           "; compruebe el nombre y el puerto, y que el servidor esté en marcha";
  }
  const std::string driver = DriverWords(error.what());
  return "No se pudo conectar con el servidor " + server + (driver.empty() ? std::string() : " (" + driver + ")");
}

}  // namespace quorvix

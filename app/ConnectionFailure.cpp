#include "app/ConnectionFailure.h"

#include <algorithm>
#include <cctype>

namespace quorvix {

namespace {

// Driver messages run over several lines and indent them with tabs.
std::string OneLine(const std::string& text) {
  std::string line;
  bool blank = false;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      blank = !line.empty();
      continue;
    }
    if (blank) line += ' ';
    blank = false;
    line += c;
  }
  while (!line.empty() && (line.back() == '.' || line.back() == ' ')) line.pop_back();
  return line;
}

bool TimedOut(const DatabaseError& error) {
  std::string text = error.what();
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return error.SqlState() == "HYT00" || text.find("timeout expired") != std::string::npos ||
         text.find("timed out") != std::string::npos;
}

}  // namespace

std::string ConnectionFailureText(const std::string& server, int timeoutSeconds, const DatabaseError& error) {
  if (TimedOut(error)) {
    return "El servidor " + server + " no respondió en " + std::to_string(timeoutSeconds) +
           (timeoutSeconds == 1 ? " segundo" : " segundos") +
           "; compruebe el nombre y el puerto, y que el servidor esté en marcha";
  }
  const std::string driver = OneLine(error.what());
  return "No se pudo conectar con el servidor " + server + (driver.empty() ? std::string() : " (" + driver + ")");
}

}  // namespace quorvix

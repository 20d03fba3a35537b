/*
 * Makes the parser's checks of option values. Each wraps a function that answers with an empty
 * text to accept a value and with a message to refuse it. The functions take the value by
 * reference but leave it unchanged, so whoever reads the option gets it as typed and still has to
 * convert it.
 */
#include "cli/OptionChecks.h"

#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

#include "db/Dialect.h"
#include "workbook/DateOrder.h"

namespace quorvix::cli {

namespace fs = std::filesystem;

// EngineNamed decides what passes; the names in the message and in the help are written by hand
// and have to follow it.
CLI::Validator EngineName() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        if (EngineNamed(value) != nullptr) return {};
        return "\"" + value + "\" no es un motor que el asistente ofrezca; indique SQL u ORACLE";
      },
      "{SQL,ORACLE}");
}

CLI::Validator DateOrderName() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        if (DateOrderFromCode(value)) return {};
        return "\"" + value +
               "\" no es un orden de fecha; indique DMA (día/mes/año), MDA (mes/día/año) o AMD "
               "(año-mes-día)";
      },
      "{DMA,MDA,AMD}");
}

CLI::Validator ExistingFileNamed() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        std::error_code error;
        // With an error code the lookup does not throw, so a missing path becomes the message
        // below.
        const auto status = fs::status(value, error);
        if (!fs::exists(status)) return "el archivo \"" + value + "\" no existe";
        // Only folders are turned away, so a pipe or a device passes.
        if (fs::is_directory(status)) return "\"" + value + "\" es una carpeta, no un archivo";
        return {};
      },
      "");
}

CLI::Validator ExistingFolder() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        std::error_code error;
        // status follows links, so a link to a folder counts as a folder.
        const auto status = fs::status(value, error);
        if (!fs::exists(status)) return "la carpeta \"" + value + "\" no existe";
        if (!fs::is_directory(status)) return "\"" + value + "\" no es una carpeta";
        return {};
      },
      "");
}

CLI::Validator WholeSeconds() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        int seconds = 0;
        const char* end = value.data() + value.size();
        const auto [stop, error] = std::from_chars(value.data(), end, seconds);
        // "30" passes; "30s" stops before the end, "0" is not above zero, and a number too large
        // for int sets error.
        if (error == std::errc() && stop == end && seconds > 0) return {};
        return "\"" + value + "\" no es un número entero de segundos mayor que cero";
      },
      "");
}

CLI::Validator ConnectionCount() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        // Compared as text, so "01" is refused.
        if (value == "1" || value == "2") return {};
        return "\"" + value + "\": las conexiones de una importación son 1 o 2";
      },
      "");
}

}  // namespace quorvix::cli

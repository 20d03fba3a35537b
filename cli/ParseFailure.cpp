#include "cli/ParseFailure.h"

#include <vector>

#include "cli/NearestOption.h"
#include "cli/Wording.h"

namespace quorvix::cli {

namespace {

bool IsOption(const std::string& word) { return word.size() > 1 && word.front() == '-'; }

std::vector<std::string> KnownOptions(const CLI::App& app) {
  std::vector<std::string> known;
  for (const CLI::Option* option : app.get_options()) {
    for (const auto& name : option->get_lnames()) known.push_back("--" + name);
  }
  return known;
}

// Words the parser did not expect, and the known options nearest to each unknown one. A
// mistaken "--password secret" must not put the secret on the screen or in a job's log:
// options are named without their values, and loose values are only counted.
std::string DescribeExtras(const CLI::App& app) {
  std::vector<std::string> options;
  std::string named;
  int values = 0;
  for (const auto& extra : app.remaining()) {
    if (IsOption(extra)) {
      options.push_back(extra.substr(0, extra.find('=')));
      named += (named.empty() ? "" : ", ") + options.back();
    } else {
      ++values;
    }
  }
  std::string text = "no se esperaba";
  if (!named.empty()) text += " " + named;
  if (values > 0) {
    text += (options.empty() ? " " : " ni ") + std::to_string(values) +
            (values == 1 ? " valor suelto (no se muestra)" : " valores sueltos (no se muestran)");
  }
  text += ".";

  const auto known = KnownOptions(app);
  std::vector<std::pair<std::string, std::vector<std::string>>> suggestions;
  for (const auto& option : options) {
    if (auto nearest = NearestOptions(option, known); !nearest.empty()) suggestions.emplace_back(option, nearest);
  }
  for (const auto& [option, nearest] : suggestions) {
    const std::string instead = suggestions.size() > 1 ? " en lugar de " + option : "";
    text += " ¿Quiso decir " + ListInWords(nearest, "o") + instead + "?";
  }
  return text;
}

// Whether the parser's text names the option as a word of its own ("--user: ...",
// "... for --user", "--user = ...").
bool Mentions(const std::string& text, const std::string& name) {
  for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const std::size_t after = at + name.size();
    const bool startsWord = at == 0 || text[at - 1] == ' ';
    const bool endsWord = after == text.size() || text[after] == ':' || text[after] == ' ' || text[after] == ',';
    if (startsWord && endsWord) return true;
  }
  return false;
}

// The option a parser error is about, if its text names one.
const CLI::Option* OptionConcerned(const CLI::App& app, const std::string& text) {
  for (const CLI::Option* option : app.get_options()) {
    for (const auto& name : option->get_lnames()) {
      if (Mentions(text, "--" + name)) return option;
    }
  }
  return nullptr;
}

std::string Reason(const CLI::App& app, const CLI::Error& error) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return DescribeExtras(app);
  // The validators of cli/OptionChecks answer in Spanish, after the option's name.
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) return std::string(error.what()) + ".";
  const CLI::Option* option = OptionConcerned(app, error.what());
  if (option == nullptr) return "los argumentos no son válidos.";
  const std::string name = option->get_name();
  const bool flag = option->get_items_expected_max() == 0;
  if (flag && (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr ||
               dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr)) {
    return name + " no lleva valor.";
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    return "falta el valor de " + name + " (" + option->get_type_name() + ").";
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) return name + ": el valor no es válido.";
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) return "falta " + name + ".";
  return "los argumentos de " + name + " no son válidos.";
}

}  // namespace

std::string ParseFailureText(const CLI::App* app, const CLI::Error& error) { return RefusalText(Reason(*app, error)); }

std::string RefusalText(const std::string& reason) {
  return "quorvix-import: " + reason + "\nVea quorvix-import --help.\n";
}

}  // namespace quorvix::cli

#include "cli/ParseFailure.h"

#include <algorithm>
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
    for (const auto& name : option->get_snames()) known.push_back("-" + name);
  }
  return known;
}

// The word of the command line an unknown option came from. The parser takes "-quiet" as
// -q followed by "-uiet", which nobody typed; the word "-quiet" is named instead.
std::string AsTyped(const std::string& option, const std::vector<std::string>& arguments) {
  for (const auto& word : arguments) {
    if (word.substr(0, word.find('=')) == option) return option;
  }
  if (option.size() > 1 && option[1] != '-') {
    const std::string rest = option.substr(1);
    for (const auto& word : arguments) {
      std::string name = word.substr(0, word.find('='));
      const bool cluster = name.size() > option.size() && name[0] == '-' && name[1] != '-';
      if (cluster && name.ends_with(rest)) return name;
    }
  }
  return option;
}

// Words the parser did not expect, and the known options nearest to each unknown one. A
// mistaken "--password secret" must not put the secret on the screen or in a job's log:
// options are named without their values, and loose values (also those after "--") are
// only counted.
std::string DescribeExtras(const CLI::App& app, const std::vector<std::string>& arguments) {
  std::vector<std::string> options;
  int values = 0;
  bool afterMarker = false;
  for (const auto& extra : app.remaining()) {
    if (extra == "--" && !afterMarker) {
      afterMarker = true;
    } else if (!afterMarker && IsOption(extra) &&
               extra.substr(0, extra.find('=')).find_first_not_of('-') != std::string::npos) {
      const std::string option = AsTyped(extra.substr(0, extra.find('=')), arguments);
      if (std::find(options.begin(), options.end(), option) == options.end()) options.push_back(option);
    } else {
      ++values;
    }
  }
  std::vector<std::string> unexpected = options;
  if (values > 0) {
    unexpected.push_back(values == 1 ? "1 valor suelto (no se muestra)"
                                     : std::to_string(values) + " valores sueltos (no se muestran)");
  }
  if (unexpected.empty()) return "los argumentos no son válidos.";
  const bool several = unexpected.size() > 1 || values > 1;
  std::string text =
      std::string(several ? "no se esperaban " : "no se esperaba ") + ListInWords(unexpected, "ni") + ".";

  const auto known = KnownOptions(app);
  std::vector<std::string> suggestions;
  for (const auto& option : options) {
    const auto nearest = NearestOptions(option, known);
    if (nearest.empty()) continue;
    suggestions.push_back(ListInWords(nearest, "o") + (options.size() > 1 ? " en lugar de " + option : ""));
  }
  if (!suggestions.empty()) text += " ¿Quiso decir " + ListInWords(suggestions, "y") + "?";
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

std::string Reason(const CLI::App& app, const CLI::Error& error, const std::vector<std::string>& arguments) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return DescribeExtras(app, arguments);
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

std::function<std::string(const CLI::App*, const CLI::Error&)> ParseFailureText(std::vector<std::string> arguments) {
  return [arguments = std::move(arguments)](const CLI::App* app, const CLI::Error& error) {
    return RefusalText(Reason(*app, error, arguments));
  };
}

std::string RefusalText(const std::string& reason) {
  return "quorvix-import: " + reason + "\nVea quorvix-import --help.\n";
}

}  // namespace quorvix::cli

/*
 * Settles the date order for an import and returns the text forms that go with it. The command
 * line option comes first, then the settings file; the locale is examined only when neither says.
 * The fixed default steps in when the environment gives no usable locale.
 */
#include "workbook/ImportForms.h"

#include <locale.h>

#include <cstdlib>
#include <string>

#include "Tools/Errors.h"
#include "Tools/Settings.h"

namespace quorvix {

namespace {

// Whether the environment names a locale that says how dates are written: an installed
// one other than C and POSIX, as the C library picks it for dates.
bool LocaleGivesDates() {
  std::string name;
  // The first variable that is not empty decides, even if it names a locale that is not installed;
  // the later ones are then not tried.
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  // "C.UTF-8" and its like count as plain C.
  if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return false;
  // Creating the locale is just a test that it is installed, so it is freed at once.
  locale_t locale = newlocale(LC_TIME_MASK, name.c_str(), locale_t{});
  if (locale == locale_t{}) return false;
  freelocale(locale);
  return true;
}

std::optional<DateOrder> SettingsOrder(const std::filesystem::path& settingsFolder) {
  const std::string setting = ReadSetting(settingsFolder, DateOrderSection, DateOrderKey);
  if (setting.empty()) return std::nullopt;
  if (const auto order = DateOrderFromCode(setting)) return order;
  throw SettingsError("El ajuste " + std::string(DateOrderKey) + " de [" + DateOrderSection + "] en " +
                      SettingsFile(settingsFolder).string() + " dice \"" + setting +
                      "\"; el orden de las fechas es DMA, MDA o AMD");
}

}  // namespace

ImportForms FormsForImport(const std::filesystem::path& settingsFolder, std::optional<DateOrder> option) {
  std::optional<DateOrder> chosen = option ? option : SettingsOrder(settingsFolder);
  if (!chosen && !LocaleGivesDates()) chosen = DefaultDateOrder;
  TextForms forms = TextForms::FromEnvironment();
  // Still unset here means the locale gives dates, so its own order stands.
  if (!chosen) return {forms, forms.Order()};
  return {forms.WithDateOrder(*chosen), *chosen};
}

}  // namespace quorvix

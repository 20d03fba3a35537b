#include "Tools/Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace quorvix {

namespace {

constexpr std::size_t MaxValueLength = 2047;

std::string Trimmed(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

const char* const PackagedSettingsFolder = QUORVIX_PACKAGED_SETTINGS_FOLDER;

std::filesystem::path SettingsFile(const std::filesystem::path& settingsFolder,
                                   const std::filesystem::path& packagedFolder) {
  std::filesystem::path own = settingsFolder / SettingsFileName;
  std::error_code unknown;
  if (std::filesystem::exists(own, unknown)) return own;
  std::filesystem::path packaged = packagedFolder / SettingsFileName;
  if (std::filesystem::exists(packaged, unknown)) return packaged;
  return own;
}

// Lines of any length are read whole, and a ";" inside a value is part of it, so a long
// folder name or one holding ";" comes back as written; a value written in double quotes
// comes back without them.
std::string ReadSetting(const std::filesystem::path& settingsFolder, const std::string& section, const std::string& key,
                        const std::string& fallback) {
  std::ifstream file(SettingsFile(settingsFolder));
  std::string line;
  bool inSection = false;
  while (std::getline(file, line)) {
    line = Trimmed(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      auto close = line.find(']');
      inSection = close != std::string::npos && SameName(Trimmed(line.substr(1, close - 1)), section);
      continue;
    }
    auto equals = line.find('=');
    if (!inSection || equals == std::string::npos) continue;
    if (SameName(Trimmed(line.substr(0, equals)), key)) {
      std::string value = Trimmed(line.substr(equals + 1));
      // One pair of enclosing double quotes is no part of the value.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      if (value.size() > MaxValueLength) value.resize(MaxValueLength);
      return value;
    }
  }
  return fallback;
}

std::string GetLogsPath(const std::filesystem::path& settingsFolder) {
  std::string folder = ReadSetting(settingsFolder, "Path", "Logs");
  // "~" or "~/..." is the home folder of whoever runs the program: one settings file
  // gives each user a log folder of their own.
  if (folder == "~" || folder.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') folder.replace(0, 1, home);
  }
  return folder;
}

int GetLogHistory(const std::filesystem::path& settingsFolder) {
  const std::string text = ReadSetting(settingsFolder, "Path", "Historial");
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) {
    return DefaultLogHistory;
  }
  return std::stoi(text);
}

}  // namespace quorvix

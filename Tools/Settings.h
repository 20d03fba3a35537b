#pragma once

#include <filesystem>
#include <string>

namespace quorvix {

// The shared settings file, read only. Section and key names match without regard to
// case, the value is trimmed and at most 2047 characters long; a missing file, section
// or key reads as the fallback.
inline constexpr const char* SettingsFileName = "vskSettings.ini";
inline constexpr const char* DefaultSettingsFolder = "/etc";

std::string ReadSetting(const std::filesystem::path& settingsFolder, const std::string& section,
                        const std::string& key, const std::string& fallback = "");

// The run log's folder as configured (section "Path", key "Logs"), or an empty text.
std::string GetLogsPath(const std::filesystem::path& settingsFolder);

// How many earlier runs' logs are kept beside the run log (section "Path", key
// "Historial", a whole number up to 9999); DefaultLogHistory when the value is missing or
// is not such a number. 0 keeps none: each run log replaces the one before.
inline constexpr int DefaultLogHistory = 20;
int GetLogHistory(const std::filesystem::path& settingsFolder);

}  // namespace quorvix

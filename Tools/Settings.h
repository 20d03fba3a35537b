#pragma once

#include <filesystem>
#include <string>

namespace quorvix {

// The shared settings file, read only (the one SettingsFile names). Section and key names match without regard to
// case, the value is trimmed and at most 2047 characters long; a missing file, section
// or key reads as the fallback.
inline constexpr const char* SettingsFileName = "vskSettings.ini";
inline constexpr const char* DefaultSettingsFolder = "/etc";

// The folder of the default settings file that the installed package brings
// (/etc/quorvix unless the build says otherwise).
extern const char* const PackagedSettingsFolder;

// The file that holds a settings folder's settings: its own vskSettings.ini when there is
// one, else the packaged default's in packagedFolder; when neither is there, the folder's
// own (read as a file with no keys, and named so in messages).
std::filesystem::path SettingsFile(const std::filesystem::path& settingsFolder,
                                   const std::filesystem::path& packagedFolder = PackagedSettingsFolder);

std::string ReadSetting(const std::filesystem::path& settingsFolder, const std::string& section, const std::string& key,
                        const std::string& fallback = "");

// The run log's folder as configured (section "Path", key "Logs"), or an empty text. A
// leading "~" stands for the home folder ($HOME) of whoever runs the program.
std::string GetLogsPath(const std::filesystem::path& settingsFolder);

// How many earlier runs' logs are kept beside the run log (section "Path", key
// "Historial", a whole number up to 9999); DefaultLogHistory when the value is missing or
// is not such a number. 0 keeps none: each run log replaces the one before.
inline constexpr int DefaultLogHistory = 20;
int GetLogHistory(const std::filesystem::path& settingsFolder);

}  // namespace quorvix

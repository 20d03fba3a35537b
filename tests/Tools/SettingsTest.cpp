// Which settings file is read, and the default one the package installs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "Tools/Settings.h"

namespace quorvix {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("quorvix_settings_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(own_ = root_ / "etc");
    fs::create_directories(packaged_ = root_ / "etc" / "quorvix");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_, own_, packaged_;
};

TEST_F(SettingsFileTest, TheFolderOwnFileElseThePackagedDefault) {
  struct Case {
    const char* name;
    bool ownThere;
    bool packagedThere;
    bool ownRead;
  };
  const Case cases[] = {
      {"both there: the folder's own, the default not looked at", true, true, true},
      {"only the folder's own", true, false, true},
      {"none in the folder: the packaged default", false, true, false},
      {"neither: the folder's own, as before there was a default", false, false, true},
  };
  for (const auto& c : cases) {
    fs::remove(own_ / SettingsFileName);
    fs::remove(packaged_ / SettingsFileName);
    if (c.ownThere) std::ofstream(own_ / SettingsFileName) << "[Path]\nLogs=/own\n";
    if (c.packagedThere) std::ofstream(packaged_ / SettingsFileName) << "[Path]\nLogs=/packaged\n";
    EXPECT_EQ(SettingsFile(own_, packaged_), (c.ownRead ? own_ : packaged_) / SettingsFileName) << c.name;
  }
}

TEST_F(SettingsFileTest, AnEmptyOwnFileStillHidesTheDefault) {
  // The user's file replaces the default whole: a key it leaves out is not taken from it.
  std::ofstream(own_ / SettingsFileName) << "";
  std::ofstream(packaged_ / SettingsFileName) << "[Path]\nLogs=/packaged\n";
  EXPECT_EQ(SettingsFile(own_, packaged_), own_ / SettingsFileName);
  EXPECT_EQ(ReadSetting(own_, "Path", "Logs", "unset"), "unset");
}

// Every key the programs read, by section: the packaged file names each in its section,
// and sets only the log folder, in each user's home (next to the program, in /usr/bin,
// no user could write it); the rest stay commented, so they change nothing a run does.
TEST(PackagedSettings, NamesEveryKeyInItsSectionAndSetsOnlyTheLogFolder) {
  const std::set<std::pair<std::string, std::string>> keys = {
      {"ODBC", "SQL"},
      {"ODBC", "ORACLE"},
      {"ODBC", "SQLAttributes"},
      {"ODBC", "ORACLEAttributes"},
      {"ODBC", "LoginTimeout"},
      {"Path", "Logs"},
      {"Path", "Historial"},
      {"Importacion", "OrdenFecha"},
      {"Importacion", "Conexiones"},
  };
  const fs::path folder = QUORVIX_PACKAGING_DIR;
  std::ifstream file(folder / SettingsFileName);
  ASSERT_TRUE(file) << folder / SettingsFileName;
  std::set<std::pair<std::string, std::string>> named;
  std::string section, line;
  while (std::getline(file, line)) {
    if (line.rfind('[', 0) == 0) section = line.substr(1, line.find(']') - 1);
    const auto equals = line.find('=');
    if (equals == std::string::npos || line.find(' ') < equals) continue;
    const bool commented = line.rfind(';', 0) == 0;
    named.emplace(section, line.substr(commented ? 1 : 0, equals - (commented ? 1 : 0)));
  }
  EXPECT_EQ(named, keys);
  for (const auto& [inSection, key] : keys) {
    const bool logs = inSection == "Path" && key == "Logs";
    EXPECT_EQ(ReadSetting(folder, inSection, key, "unset"), logs ? "~/.local/state/quorvix" : "unset")
        << "[" << inSection << "] " << key;
  }
}

// A leading "~" is the home folder of whoever runs the program, so the packaged default
// can give each user a log folder of their own; a "~" elsewhere is left as written.
TEST_F(SettingsFileTest, ALeadingTildeInTheLogFolderIsTheUsersHome) {
  const char* before = std::getenv("HOME");
  const std::string saved = before != nullptr ? before : "";
  setenv("HOME", "/home/ana", 1);
  const struct {
    const char* written;
    const char* read;
  } cases[] = {
      {"~/.local/state/quorvix", "/home/ana/.local/state/quorvix"},
      {"~", "/home/ana"},
      {"/var/log/quorvix", "/var/log/quorvix"},
      {"/srv/~/logs", "/srv/~/logs"},
      {"~ana/logs", "~ana/logs"},
  };
  for (const auto& c : cases) {
    std::ofstream(own_ / SettingsFileName) << "[Path]\nLogs=" << c.written << "\n";
    EXPECT_EQ(GetLogsPath(own_), c.read) << c.written;
  }
  if (before != nullptr) {
    setenv("HOME", saved.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

}  // namespace
}  // namespace quorvix

// Which settings file is read, and the default one the package installs.
#include "Tools/Settings.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>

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

// Every key the programs read, by section: the packaged file names each (commented) in
// its section, and sets none, so installing it changes nothing a run does.
TEST(PackagedSettings, NamesEveryKeyInItsSectionAndSetsNone) {
  const std::set<std::pair<std::string, std::string>> keys = {
      {"ODBC", "SQL"},          {"ODBC", "ORACLE"},    {"ODBC", "SQLAttributes"},  {"ODBC", "ORACLEAttributes"},
      {"ODBC", "LoginTimeout"}, {"Path", "Logs"},      {"Path", "Historial"},      {"Importacion", "OrdenFecha"},
      {"Importacion", "Conexiones"},
  };
  const fs::path folder = QUORVIX_PACKAGING_DIR;
  std::ifstream file(folder / SettingsFileName);
  ASSERT_TRUE(file) << folder / SettingsFileName;
  std::set<std::pair<std::string, std::string>> commented;
  std::string section, line;
  while (std::getline(file, line)) {
    if (line.rfind('[', 0) == 0) section = line.substr(1, line.find(']') - 1);
    const auto equals = line.find('=');
    if (line.rfind(';', 0) == 0 && equals != std::string::npos && line.find(' ') > equals) {
      commented.emplace(section, line.substr(1, equals - 1));
    }
  }
  EXPECT_EQ(commented, keys);
  for (const auto& [inSection, key] : keys) {
    EXPECT_EQ(ReadSetting(folder, inSection, key, "unset"), "unset") << "[" << inSection << "] " << key;
  }
}

}  // namespace
}  // namespace quorvix

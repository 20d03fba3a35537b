// The drivers' own logs: off in the registrations the program hands the driver manager,
// and no trace of a session left in /tmp.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "db/DriverLogs.h"

namespace quorvix::test {
namespace {

namespace fs = std::filesystem;

TEST(DriverLogs, TheLogKeysAreTurnedOffAndNothingElse) {
  const struct {
    const char* installed;
    const char* quiet;
  } cases[] = {
      {"[PostgreSQL Unicode]\nDriver=psqlodbcw.so\nDebug=0\nCommLog=1\n",
       "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\nDebug=0\nCommLog=0\n"},
      {"[A]\r\n  commlog = 2\r\nDEBUG=1", "[A]\r\n  commlog =0\r\nDEBUG=0"},
      {"[FreeTDS]\nDriver=libtdsodbc.so\nCPTimeout=\n", "[FreeTDS]\nDriver=libtdsodbc.so\nCPTimeout=\n"},
      {"[B]\nCommLogFile=/var/log/x\nDescription=Debug=1 here\n",
       "[B]\nCommLogFile=/var/log/x\nDescription=Debug=1 here\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(odbc::WithDriverLogsOff(c.installed), c.quiet) << c.installed;
}

// psqlODBC's communication log is named after the program, the user and the process.
std::vector<fs::path> OwnDriverLogs() {
  const std::string tail = std::string(getpwuid(getuid())->pw_name) + std::to_string(getpid()) + ".log";
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator("/tmp")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("psqlodbc_") && name.ends_with("_" + tail)) found.push_back(entry.path());
  }
  return found;
}

using DriverLogsTest = EngineTest;
QUORVIX_BOTH_ENGINES(DriverLogsTest);

TEST_P(DriverLogsTest, ASessionLeavesNoDriverLog) {
  for (const auto& earlier : OwnDriverLogs()) fs::remove(earlier);
  Manager().CreateStoredProc("prc_layer_noparams")->executeProc();
  Manager().Disconnect();
  EXPECT_TRUE(OwnDriverLogs().empty());
}

}  // namespace
}  // namespace quorvix::test

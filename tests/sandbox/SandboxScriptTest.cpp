// sandbox/cmdb on a cluster of its own (a temporary folder and a free port), so the shared
// sandbox that other tests copy from is never reloaded under them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/PrivateSandbox.h"

namespace quorvix::test {
namespace {

class PrivateSandboxScript : public ::testing::Test {
protected:
  int Run(const std::string& command, std::string* output = nullptr) { return sandbox_.Run(command, output); }
  std::string Scalar(const std::string& sql) { return sandbox_.Scalar(sql); }

  PrivateSandbox sandbox_;
  const std::string port_ = sandbox_.Settings().port;
};

TEST_F(PrivateSandboxScript, StartTwiceKeepsTheDatabaseAndResetReloadsIt) {
  std::string output;
  ASSERT_EQ(Run("start", &output), 0) << output;
  EXPECT_NE(output.find("running on 127.0.0.1:" + port_), std::string::npos) << output;
  EXPECT_EQ(Scalar("SELECT count(*) FROM zent_project"), "3");
  EXPECT_EQ(Scalar("SELECT datistemplate::text FROM pg_database WHERE datname = current_database() "
                   "|| '_template'"),
            "true");
  Scalar("INSERT INTO zent_project (fl_int_id, fl_str_project_name) VALUES (500, 'Marca')");

  ASSERT_EQ(Run("start", &output), 0) << output;  // running and loaded: nothing reloads
  EXPECT_EQ(Scalar("SELECT count(*) FROM zent_project"), "4");
  EXPECT_EQ(Run("status"), 0);

  ASSERT_EQ(Run("reset", &output), 0) << output;
  EXPECT_EQ(Scalar("SELECT count(*) FROM zent_project"), "3");
  EXPECT_EQ(Scalar("SELECT count(*) FROM pg_proc WHERE proname = 'prc_configuration_item'"), "1");

  EXPECT_EQ(Run("stop"), 0);
  EXPECT_EQ(Run("status"), 3);
  ASSERT_EQ(Run("start", &output), 0) << output;  // a stopped cluster starts with its data
  EXPECT_EQ(Scalar("SELECT count(*) FROM zent_project"), "3");
}

// A user may run the suite with a sandbox of their own named in the environment: a
// private sandbox's teardown removes only the cluster it made.
TEST(PrivateSandbox, LeavesTheFolderTheEnvironmentNamesAlone) {
  char pattern[] = "/tmp/quorvix-own-sandbox-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path own = pattern;
  std::ofstream(own / "PG_VERSION") << "15\n";
  const char* before = getenv("QUORVIX_SANDBOX_DIR");
  const std::string saved = before == nullptr ? "" : before;
  setenv("QUORVIX_SANDBOX_DIR", own.c_str(), 1);
  { const PrivateSandbox sandbox; }
  if (before == nullptr) {
    unsetenv("QUORVIX_SANDBOX_DIR");
  } else {
    setenv("QUORVIX_SANDBOX_DIR", saved.c_str(), 1);
  }
  EXPECT_TRUE(std::filesystem::exists(own / "PG_VERSION"));
  std::filesystem::remove_all(own);
}

}  // namespace
}  // namespace quorvix::test

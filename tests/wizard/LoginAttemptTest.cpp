// The login on a thread of its own: taken whole once it is over, or, left by the one who
// waited for it, closed and handed to no one, whether it ends before or after it is left.
#include <gtest/gtest.h>

#include "app/Login.h"
#include "support/DbSandbox.h"

namespace quorvix::test {
namespace {

class LoginAttemptTest : public testing::Test {
protected:
  LoginAttemptTest() {
    TDBManager::Release();
    TDBManager::Instance().SetSettingsFolder(SandboxSettingsFolder());
  }
  ~LoginAttemptTest() override { TDBManager::Release(); }

  std::shared_ptr<TDBConnection> NewConnection(const std::string& password) const {
    return TDBManager::Instance().NewConnection(ConnectionStringFor(db, "SQL", db.Settings().user, password), "SQL");
  }

  FreshDatabase db;
};

TEST_F(LoginAttemptTest, ALoginTakenOnceOverIsTheManagersToUse) {
  TLoginAttempt login(NewConnection(db.Settings().password));
  const auto connection = login.Take();
  ASSERT_NE(connection, nullptr);
  EXPECT_TRUE(connection->Connected());
  TDBManager::Instance().Use(connection, "SQL");
  EXPECT_EQ(TDBManager::Instance().GetConnection(), connection);
  EXPECT_EQ(TDBManager::Instance().GetEngine(), "SQL");
}

TEST_F(LoginAttemptTest, AFailedLoginRaisesItsErrorWhenTaken) {
  TLoginAttempt login(NewConnection("no-es-la-clave"));
  try {
    login.Take();
    FAIL() << "a wrong password logged in";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(error.SqlState(), "08001");
    EXPECT_EQ(std::string(error.what()).find("no-es-la-clave"), std::string::npos) << error.what();
  }
}

TEST_F(LoginAttemptTest, AnAbandonedLoginIsClosedWhenItSucceeds) {
  // Left while it runs (its own thread closes what it opens), and left once over (the one
  // who leaves it closes it).
  for (const bool overFirst : {false, true}) {
    SCOPED_TRACE(overFirst ? "left once over" : "left while it runs");
    auto connection = NewConnection(db.Settings().password);
    // Looked at only once the attempt's thread has let go of it.
    const auto watched = connection;
    TLoginAttempt login(std::move(connection));
    if (overFirst) {
      while (!login.WaitFor(std::chrono::milliseconds(50))) {
      }
      EXPECT_TRUE(watched->Connected());
    }
    login.Abandon();
    login.WaitUntilReleased();
    EXPECT_FALSE(watched->Connected());
    EXPECT_NE(TDBManager::Instance().GetConnection(), watched);
    // Nothing is handed out after the attempt was left.
    EXPECT_THROW(login.Take(), ProgrammingError);
  }
}

}  // namespace
}  // namespace quorvix::test

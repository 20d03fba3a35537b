// The next id value handed out by the sandbox on both engines.
#include <gtest/gtest.h>

#include "Tools/Errors.h"
#include "domain/USequence.h"
#include "support/DbSandbox.h"
#include "support/ExpectThrow.h"

namespace quorvix {
namespace {

// Takes two ids in a row through a real connection and compares the last one with the sequence
// table, for each engine name.
class NextSequenceValueTest : public ::testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(Engines, NextSequenceValueTest, ::testing::Values("SQL", "ORACLE"),
                         [](const auto& test) { return test.param; });

TEST_P(NextSequenceValueTest, HandsOutTheDatabaseValues) {
  test::FreshDatabase db;
  test::ConnectSandbox(db, GetParam());
  const int first = NextSequenceValue("CI_GROUP_PROFILE_ITEM");
  const int second = NextSequenceValue("CI_GROUP_PROFILE_ITEM");
  EXPECT_EQ(second, first + 1);
  // The table holds the last value handed out, not the next one, so it equals second.
  EXPECT_EQ(std::to_string(second),
            db.Scalar("SELECT seq_last_value FROM asc_sequence WHERE seq_table_name = 'CI_GROUP_PROFILE_ITEM'"));
  // An empty table name is refused by the database, and its error reaches the caller.
  EXPECT_THROW_WITH_MESSAGE(NextSequenceValue(""), DatabaseError,
                            ::testing::HasSubstr("ERROR: ASC_SEQUENCE_ADM: table name required"));
  // Drops the shared connection manager, so the next run connects afresh.
  TDBManager::Release();
}

}  // namespace
}  // namespace quorvix

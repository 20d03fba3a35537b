// What the layer keeps per connection to save round trips (procedure descriptions,
// prepared statements) and the transactions it groups work into, on both engines.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "Tools/Errors.h"
#include "db/ConnectionMessages.h"
#include "db/DateTime.h"
#include "support/ExpectThrow.h"
#include "support/RoundTripCounter.h"

namespace quorvix::test {
namespace {

using ::testing::HasSubstr;
using RoundTripTest = EngineTest;
QUORVIX_BOTH_ENGINES(RoundTripTest);

// A procedure whose parameter list the test changes while a connection is open.
void DefineProbe(const FreshDatabase& db, const std::string& parameters) {
  db.Execute("DROP PROCEDURE IF EXISTS prc_probe");
  db.Execute("CREATE PROCEDURE prc_probe(" + parameters + ") LANGUAGE plpgsql AS $$ BEGIN END $$");
}

TEST_P(RoundTripTest, AProcedureIsDescribedOncePerConnection) {
  DefineProbe(db_, "i_first integer");
  EXPECT_EQ(Manager().CreateStoredProc("PRC_PROBE")->GetParams().Count(), 1);

  // The same connection keeps the description it made; a new one describes anew.
  DefineProbe(db_, "i_first integer, i_second varchar");
  EXPECT_EQ(Manager().CreateStoredProc("PRC_PROBE")->GetParams().Count(), 1);
  Manager().Disconnect();
  Manager().Connect(ConnectionStringFor(db_, Engine()), Engine());
  auto proc = Manager().CreateStoredProc("PRC_PROBE");
  ASSERT_EQ(proc->GetParams().Count(), 2);
  EXPECT_EQ(proc->GetParams()[1].Name(), "i_second");
}

TEST_P(RoundTripTest, EveryWrapperStartsAsFreshlyDescribed) {
  auto first = Manager().CreateStoredProc("prc_layer_echo");
  first->GetParams().ParamByName("i_text").SetAsString("first");
  first->executeProc();

  auto second = Manager().CreateStoredProc("prc_layer_echo");
  for (const auto& param : second->GetParams()) EXPECT_TRUE(param.IsNull()) << param.Name();
  second->executeProc();
  EXPECT_EQ(second->GetParams().ParamByName("o_null_inputs").AsInteger(), 6);
  EXPECT_EQ(second->GetParams().ParamByName("o_text").AsString(), "");
}

TEST_P(RoundTripTest, AnUnknownProcedureFailsEveryTime) {
  for (int i = 0; i < 2; ++i) {
    if (Engine() == "SQL") {
      EXPECT_THROW_WITH_MESSAGE(Manager().CreateStoredProc("prc_not_there"), DatabaseError,
                                "No existe el procedimiento almacenado 'prc_not_there'");
    } else {
      // The Oracle wrapper is made without a description; the first lookup says so.
      auto proc = Manager().CreateStoredProc("prc_not_there");
      EXPECT_THROW_WITH_MESSAGE(proc->GetParams().ParamByName("i_anything"), ParamNotFoundError,
                                "No existe el parámetro 'i_anything'");
    }
  }
}

TEST_P(RoundTripTest, AStatementThatFailedRunsAgainWithOtherValues) {
  auto query = Manager().CreateQuery();
  Manager().SetQuerySQL(*query, "SELECT 10 / :divisor AS \"Q\"");
  query->ParamByName("divisor").SetAsInteger(0);
  EXPECT_THROW_WITH_MESSAGE(Manager().ExecuteQuery(*query), DatabaseError, HasSubstr("ERROR: division by zero"));
  query->ParamByName("divisor").SetAsInteger(5);
  Manager().ExecuteQuery(*query);
  EXPECT_EQ(query->FieldByName("Q").AsInteger(), 2);
  query->ParamByName("divisor").SetAsInteger(2);
  Manager().ExecuteQuery(*query);
  EXPECT_EQ(query->FieldByName("Q").AsInteger(), 5);
}

TEST_P(RoundTripTest, AStatementTheDatabaseCannotReadFailsWithItsOwnMessage) {
  for (const bool inTransaction : {false, true}) {
    if (inTransaction) Manager().StartTransaction();
    auto query = Manager().CreateQuery();
    Manager().SetQuerySQL(*query, "SELEC 1");
    try {
      Manager().ExecuteQuery(*query);
      ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos) << e.what();
    }
    if (inTransaction) Manager().Rollback();
  }
}

// Once the driver says the connection is gone, the layer never calls it on that
// connection again (some drivers crash then); connecting anew works.
TEST_P(RoundTripTest, ALostConnectionIsNeverUsedAgain) {
  db_.Execute(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
      "WHERE datname = current_database() AND pid <> pg_backend_pid()");
  auto query = Manager().CreateQuery();
  Manager().SetQuerySQL(*query, "SELECT 1 AS \"N\"");
  EXPECT_THROW_WITH_MESSAGE(Manager().ExecuteQuery(*query), DatabaseError,
                            HasSubstr("server closed the connection unexpectedly"));
  EXPECT_FALSE(Manager().GetConnection()->Connected());
  for (int i = 0; i < 2; ++i) {
    try {
      Manager().CreateStoredProc(Engine() == "SQL" ? "prc_layer_rows" : "prc_layer_echo")->executeProc();
      ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
      EXPECT_STREQ(e.what(), kConnectionLost);
    }
  }
  Manager().Connect(ConnectionStringFor(db_, Engine()), Engine());
  auto again = Manager().CreateQuery();
  Manager().SetQuerySQL(*again, "SELECT 1 AS \"N\"");
  Manager().ExecuteQuery(*again);
  EXPECT_EQ(again->FieldByName("N").AsInteger(), 1);
}

TEST_P(RoundTripTest, ATransactionKeepsOrUndoesItsWorkAsAWhole) {
  Manager().StartTransaction();
  Log(Manager(), "undone");
  // Rows read through a cursor inside the transaction.
  EXPECT_EQ(Manager().CreateStoredProc("prc_layer_rows")->OpenProc().RecordCount(), 3);
  Log(Manager(), "undone too");
  Manager().Rollback();
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log"), 0);

  Manager().StartTransaction();
  Log(Manager(), "kept");
  Log(Manager(), "kept too");
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log"), 0) << "seen before the commit";
  Manager().Commit();
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note LIKE 'kept%'"), 2);

  // Outside a transaction every statement is kept at once.
  Log(Manager(), "alone");
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note = 'alone'"), 1);
}

TEST_P(RoundTripTest, RecoverableWorkThatFailsUndoesOnlyItself) {
  Manager().StartTransaction();
  Log(Manager(), "before");
  EXPECT_THROW_WITH_MESSAGE(Manager().RunRecoverable([&] {
    auto proc = Manager().CreateStoredProc("prc_layer_raise");
    proc->GetParams().ParamByName("i_note").SetAsString("failed");
    proc->executeProc();
  }),
                            DatabaseError, HasSubstr("ERROR: layer check failed for failed"));
  Log(Manager(), "after");
  Manager().Commit();
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note IN ('before', 'after')"), 2);
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note = 'failed'"), 0);
}

TEST_P(RoundTripTest, AFailedCommitLeavesNothingAndTheConnectionReady) {
  db_.Execute(
      "CREATE TABLE layer_deferred (id integer PRIMARY KEY, parent integer "
      "REFERENCES layer_deferred (id) DEFERRABLE INITIALLY DEFERRED)");
  Manager().StartTransaction();
  Log(Manager(), "lost with the commit");
  auto query = Manager().CreateQuery();
  Manager().SetQuerySQL(*query, "INSERT INTO layer_deferred VALUES (1, 99)");
  Manager().ExecuteQuery(*query);
  EXPECT_THROW_WITH_MESSAGE(Manager().Commit(), DatabaseError,
                            HasSubstr("violates foreign key constraint \"layer_deferred_parent_fkey\""));
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log"), 0);

  Manager().StartTransaction();
  Log(Manager(), "next");
  Manager().Commit();
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note = 'next'"), 1);
}

// The manager connected again through a counter of the round trips on the wire, with or
// without the savepoint sent together with the call it guards.
std::unique_ptr<RoundTripCounter> CountTrips(TDBManager& manager, const FreshDatabase& db, const std::string& engine,
                                             bool savepointWithStatement) {
  auto counter = std::make_unique<RoundTripCounter>(db.Settings().host, db.Settings().port);
  TRoundTripSavings savings = manager.RoundTripSavings();
  savings.savepointWithStatement = savepointWithStatement;
  manager.SetRoundTripSavings(savings);
  manager.Connect(ConnectionStringThrough(db, engine, counter->Port()), engine);
  return counter;
}

TEST_P(RoundTripTest, ARecoverableCallTakesOneRoundTripWithItsSavepoint) {
  for (const bool together : {true, false}) {
    SCOPED_TRACE(together ? "savepoint with the call" : "savepoint alone");
    const auto counter = CountTrips(Manager(), db_, Engine(), together);
    // Described before the count, as a run's second row finds them.
    Manager().CreateStoredProc("prc_layer_echo");
    Manager().CreateStoredProc("prc_layer_nulls");
    Manager().StartTransaction();
    Log(Manager(), "before");
    const double when = EncodeDateTime({2023, 7, 14, 9, 30, 15, 500});
    // Each call once before, so that a prepared statement runs as on a run's later rows.
    for (const char* proc : {"prc_layer_echo", "prc_layer_nulls"}) Manager().CreateStoredProc(proc)->executeProc();
    long trips = counter->Trips();
    Manager().RunRecoverable([&] {
      auto proc = Manager().CreateStoredProc("prc_layer_echo");
      SetEchoInputs(*proc, "Ñandú €😀", when);
      proc->executeProc();
      // The outputs are what the call gives anywhere else.
      ExpectEchoOutputs(*proc, "Ñandú €😀", when);
      EXPECT_EQ(proc->GetParams().ParamByName("o_err_msg").AsString(), "echo S");
    });
    EXPECT_EQ(counter->Trips() - trips, together ? 1 : 2);

    trips = counter->Trips();
    Manager().RunRecoverable([&] {
      auto proc = Manager().CreateStoredProc("prc_layer_nulls");
      proc->GetParams().ParamByName("o_int").SetAsInteger(5);
      proc->GetParams().ParamByName("o_text").SetAsString("was set");
      proc->executeProc();
      EXPECT_TRUE(proc->GetParams().ParamByName("o_int").IsNull());
      EXPECT_EQ(proc->GetParams().ParamByName("o_text").AsString(), "");
      EXPECT_EQ(proc->GetParams().ParamByName("o_when").AsDateTime(), 0.0);
    });
    EXPECT_EQ(counter->Trips() - trips, together ? 1 : 2);
    Manager().Commit();
    EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note IN ('before', 'Ñandú €😀')"), 2);
    // The warm-up call logged a note of its own.
    EXPECT_EQ(Count("SELECT count(*) FROM layer_log"), 3);
    db_.Execute("DELETE FROM layer_log");
  }
}

TEST_P(RoundTripTest, AFailedRecoverableCallReturnsToItsOwnSavepoint) {
  for (const bool together : {true, false}) {
    SCOPED_TRACE(together ? "savepoint with the call" : "savepoint alone");
    const auto counter = CountTrips(Manager(), db_, Engine(), together);
    Manager().CreateStoredProc("prc_layer_raise");
    Manager().CreateStoredProc("prc_layer_echo");
    Manager().StartTransaction();
    Log(Manager(), "before");
    Manager().RunRecoverable([&] {
      auto proc = Manager().CreateStoredProc("prc_layer_echo");
      SetEchoInputs(*proc, "first guarded", 0.0);
      proc->executeProc();
    });
    Log(Manager(), "between");
    const long trips = counter->Trips();
    EXPECT_THROW_WITH_MESSAGE(Manager().RunRecoverable([&] {
      auto proc = Manager().CreateStoredProc("prc_layer_raise");
      proc->GetParams().ParamByName("i_note").SetAsString("failed");
      proc->executeProc();
    }),
                              DatabaseError, HasSubstr("ERROR: layer check failed for failed"));
    // The call with its savepoint, then the return to it. A statement that failed is
    // prepared anew: sent alone, the call also waits for its parse and description.
    if (together) {
      EXPECT_EQ(counter->Trips() - trips, 2);
    } else {
      EXPECT_GE(counter->Trips() - trips, 3);
    }
    Log(Manager(), "after");
    Manager().Commit();
    EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note IN ('before', 'first guarded', 'between', 'after')"), 4);
    EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note = 'failed'"), 0);
    db_.Execute("DELETE FROM layer_log");
  }
}

// Recoverable work that fails before any statement leaves: its savepoint never reached
// the server, and nothing the transaction did since an earlier savepoint is undone.
TEST_P(RoundTripTest, RecoverableWorkThatSentNothingUndoesNothing) {
  Manager().StartTransaction();
  Manager().RunRecoverable([&] {
    auto proc = Manager().CreateStoredProc("prc_layer_echo");
    SetEchoInputs(*proc, "first guarded", 0.0);
    proc->executeProc();
  });
  Log(Manager(), "between");
  EXPECT_THROW(Manager().RunRecoverable([&] {
    auto proc = Manager().CreateStoredProc("prc_layer_echo");
    proc->GetParams().ParamByName("i_int").SetAsString("no number");
    proc->executeProc();
  }),
               std::exception);
  Log(Manager(), "after");
  Manager().Commit();
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note IN ('first guarded', 'between', 'after')"), 3);
}

// A transaction's BEGIN goes out with its first call, in one round trip; a first call
// that fails leaves the transaction to roll back, as any failed statement does.
TEST_P(RoundTripTest, ATransactionsBeginTravelsWithItsFirstCall) {
  for (const bool together : {true, false}) {
    SCOPED_TRACE(together ? "BEGIN with the call" : "BEGIN alone");
    const auto counter = CountTrips(Manager(), db_, Engine(), true);
    TRoundTripSavings savings = Manager().RoundTripSavings();
    savings.beginWithStatement = together;
    Manager().SetRoundTripSavings(savings);
    Manager().Connect(ConnectionStringThrough(db_, Engine(), counter->Port()), Engine());
    Manager().CreateStoredProc("prc_layer_echo")->executeProc();
    Manager().CreateStoredProc("prc_layer_raise");
    const double when = EncodeDateTime({2023, 7, 14, 9, 30, 15, 500});

    Manager().StartTransaction();
    long trips = counter->Trips();
    auto proc = Manager().CreateStoredProc("prc_layer_echo");
    SetEchoInputs(*proc, "first of its transaction", when);
    proc->executeProc();
    EXPECT_EQ(counter->Trips() - trips, together ? 1 : 2);
    EXPECT_EQ(proc->GetParams().ParamByName("o_when").AsDateTime(), when);
    EXPECT_EQ(proc->GetParams().ParamByName("o_float").AsFloat(), 2.75);
    EXPECT_EQ(proc->GetParams().ParamByName("o_int").AsInteger(), 2147483647);
    EXPECT_EQ(proc->GetParams().ParamByName("o_memo").AsString(), std::string(70000, 'm'));
    // The second call of the transaction runs as before, prepared, and gives back the same
    // values as the first, which the driver wrote into the text.
    const std::string awkward = "O'Neil \\ \"x\" ; -- ? :n $1 ''";
    const double third = 1.0 / 3.0;
    std::vector<TValue> outputs[2];
    for (int run = 0; run < 2; ++run) {
      if (run == 1) {
        Manager().Rollback();
        Manager().StartTransaction();
      }
      proc->GetParams().ParamByName("i_text").SetAsString(awkward);
      proc->GetParams().ParamByName("i_float").SetAsFloat(third);
      trips = counter->Trips();
      proc->executeProc();
      EXPECT_EQ(counter->Trips() - trips, run == 0 || together ? 1 : 2);
      for (const char* name : {"o_text", "o_float", "o_when", "o_int", "o_null_inputs"}) {
        outputs[run].push_back(proc->GetParams().ParamByName(name).Value());
      }
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(outputs[0][0].AsString(), awkward);
    EXPECT_EQ(outputs[0][1].AsFloat(), third);
    Log(Manager(), "second");
    Manager().Rollback();
    EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note IN ('first of its transaction', 'second')"), 0);

    Manager().StartTransaction();
    auto raise = Manager().CreateStoredProc("prc_layer_raise");
    raise->GetParams().ParamByName("i_note").SetAsString("failed first");
    EXPECT_THROW_WITH_MESSAGE(raise->executeProc(), DatabaseError,
                              HasSubstr("ERROR: layer check failed for failed first"));
    Manager().Rollback();
    Manager().StartTransaction();
    Log(Manager(), "next transaction");
    proc->executeProc();
    Manager().Commit();
    EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note = 'next transaction'"), 1);
    EXPECT_EQ(db_.Scalar("SELECT note FROM layer_log WHERE note LIKE 'O''Neil%'"), awkward);
    EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note = 'failed first'"), 0);
    db_.Execute("DELETE FROM layer_log");
  }
}

// prc_layer_echo called with the inputs of SetEchoInputs; its wrapper, to read its outputs.
std::unique_ptr<TMyStoredProc> Echo(TDBManager& manager, const std::string& text, double when) {
  auto proc = manager.CreateStoredProc("prc_layer_echo");
  SetEchoInputs(*proc, text, when);
  proc->executeProc();
  return proc;
}

// Writes kept for the COMMIT go with it, in one round trip and in their order, after the
// one asked call; the asked call's answer then answers the same call once, without a round
// trip. Writes that fail there leave the transaction where it stood before them.
TEST_P(RoundTripTest, WritesKeptForTheCommitGoWithIt) {
  const auto counter = CountTrips(Manager(), db_, Engine(), true);
  const auto echo = [&](const std::string& text, double when) { return Echo(Manager(), text, when); };
  echo("warm-up", 0.0);
  Manager().CreateStoredProc("prc_layer_raise");
  db_.Execute("DELETE FROM layer_log");
  auto& connection = *Manager().GetConnection();
  const double when = EncodeDateTime({2023, 7, 14, 9, 30, 15, 500});

  Manager().StartTransaction();
  Log(Manager(), "before");
  long trips = counter->Trips();
  connection.SetDeferring(true);
  echo("first kept", 0.0);
  Log(Manager(), "second kept");
  connection.SetDeferring(false);
  connection.SetAsking(true);
  echo("asked", when);
  connection.SetAsking(false);
  EXPECT_EQ(counter->Trips() - trips, 0);
  Manager().Commit();
  EXPECT_EQ(counter->Trips() - trips, 1);
  EXPECT_FALSE(connection.InTransaction());
  EXPECT_EQ(db_.Query("SELECT note FROM layer_log ORDER BY id"),
            (std::vector<std::vector<std::string>>{{"before"}, {"asked"}, {"first kept"}, {"second kept"}}));

  // Answered without being sent (it would have logged its text again), with the outputs
  // the call gives; once only.
  ExpectEchoOutputs(*echo("asked", when), "asked", when);
  EXPECT_EQ(counter->Trips() - trips, 1);
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note = 'asked'"), 1);
  echo("asked", when);
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note = 'asked'"), 2);

  db_.Execute("DELETE FROM layer_log");
  Manager().StartTransaction();
  Log(Manager(), "kept before");
  connection.SetDeferring(true);
  echo("undone with the failure", 0.0);
  auto raise = Manager().CreateStoredProc("prc_layer_raise");
  raise->GetParams().ParamByName("i_note").SetAsString("failed");
  raise->executeProc();
  connection.SetDeferring(false);
  EXPECT_THROW_WITH_MESSAGE(Manager().Commit(), DeferredWritesFailed, HasSubstr("layer check failed for failed"));
  ASSERT_TRUE(connection.InTransaction());
  Log(Manager(), "after");
  Manager().Commit();
  EXPECT_EQ(db_.Query("SELECT note FROM layer_log ORDER BY id"),
            (std::vector<std::vector<std::string>>{{"kept before"}, {"after"}}));
}

// A call kept to follow goes after the next call in its message, inside the transaction,
// and its answer answers the same call once; after a statement whose outputs do not come
// back as its row it is dropped unsent.
TEST_P(RoundTripTest, ACallKeptToFollowGoesWithTheNextCall) {
  const auto counter = CountTrips(Manager(), db_, Engine(), true);
  const auto echo = [&](const std::string& text, double when) { return Echo(Manager(), text, when); };
  echo("warm-up", 0.0);
  db_.Execute("DELETE FROM layer_log");
  auto& connection = *Manager().GetConnection();
  const double when = EncodeDateTime({2023, 7, 14, 9, 30, 15, 500});

  Manager().StartTransaction();
  const long trips = counter->Trips();
  connection.SetFollowing(true);
  echo("follower", when);
  connection.SetFollowing(false);
  ExpectEchoOutputs(*echo("carrier", 0.0), "carrier", 0.0);
  EXPECT_EQ(counter->Trips() - trips, 1);
  ExpectEchoOutputs(*echo("follower", when), "follower", when);
  EXPECT_EQ(counter->Trips() - trips, 1);

  connection.SetFollowing(true);
  echo("dropped", 0.0);
  connection.SetFollowing(false);
  Log(Manager(), "a query's answer is its rows");
  Manager().Commit();
  EXPECT_EQ(db_.Query("SELECT note FROM layer_log ORDER BY id"),
            (std::vector<std::vector<std::string>>{{"carrier"}, {"follower"}, {"a query's answer is its rows"}}));
}

}  // namespace
}  // namespace quorvix::test

// The stored-procedure wrappers against the sandbox's layer-check procedures, on both
// engines.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "Tools/Errors.h"
#include "db/DateTime.h"
#include "db/MyOracleStoredProc.h"
#include "db/MySqlStoredProc.h"
#include "db/Statement.h"
#include "support/ExpectThrow.h"

namespace quorvix::test {
namespace {

using StoredProcTest = EngineTest;
// The tests create a wrapper through the manager, set inputs by name in its parameter list, run it
// with executeProc, executeProcTransaction or OpenProc, and read the outputs from that same list.
// The procedures write notes to layer_log, so counting its rows shows how many calls took effect.
// Where the engines differ, a branch on Engine() states each result: the SQL wrapper checks and
// converts before sending, while the Oracle one leaves more to the database.
QUORVIX_BOTH_ENGINES(StoredProcTest);

TEST_P(StoredProcTest, ManagerPicksTheClassByEngine) {
  auto proc = Manager().CreateStoredProc("prc_layer_noparams");
  if (Engine() == "SQL") {
    // The factory returns the base type, so the cast is what shows which class was made.
    EXPECT_NE(dynamic_cast<TMySqlStoredProc*>(proc.get()), nullptr);
    // OpenProc works on this engine and runs first as the argument; the expected message shows
    // that the error comes from Clone.
    EXPECT_THROW_WITH_MESSAGE(proc->Clone(proc->OpenProc()), ProgrammingError,
                              "Clone no está disponible en el procedimiento almacenado de SQL Server");
    EXPECT_THROW_WITH_MESSAGE(proc->LoadWithOutPrepare("prc_layer_noparams", Manager().GetConnection()),
                              ProgrammingError,
                              "LoadWithOutPrepare no está disponible en el procedimiento almacenado de SQL Server");
  } else {
    EXPECT_NE(dynamic_cast<TMyOracleStoredProc*>(proc.get()), nullptr);
  }
}

TEST_P(StoredProcTest, ProcedureWithoutParameters) {
  auto proc = Manager().CreateStoredProc("PRC_LAYER_NOPARAMS");
  EXPECT_EQ(proc->GetParams().Count(), 0);
  proc->executeProc();
  proc->executeProc();
  // One note per run: the second executeProc on the same wrapper calls the procedure again.
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note = 'noparams'"), 2);
}

TEST_P(StoredProcTest, DescribedListInOrderWithNullValues) {
  auto proc = Manager().CreateStoredProc("prc_layer_rows");
  const auto& params = proc->GetParams();
  // The refcursor only carries the rows: it is not in the list.
  ASSERT_EQ(params.Count(), 4);
  const char* names[] = {"i_min", "o_count", "o_err_cod", "o_err_msg"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(params[i].Name(), names[i]);
    // Outputs start null as well as inputs, so a value found later was set by the caller or came
    // back from a call.
    EXPECT_TRUE(params[i].IsNull());
  }
  // The types come from the procedure's description, as no value has been set yet.
  EXPECT_EQ(params[0].DataType(), TFieldType::ftInteger);
  EXPECT_EQ(params[3].DataType(), TFieldType::ftString);
}

TEST_P(StoredProcTest, ParameterNamesIgnoreCaseAndUnknownNamesFailBeforeAnythingRuns) {
  auto proc = Manager().CreateStoredProc("prc_layer_echo");
  proc->GetParams().ParamByName("I_OPERATION").SetAsString("U");
  proc->GetParams().ParamByName("I_Text").SetAsString("first");
  proc->executeProc();
  // The echoed U shows that the value set under the upper-case name reached the procedure, not
  // just some entry in the list.
  EXPECT_EQ(proc->GetParams().ParamByName("O_ERR_MSG").AsString(), "echo U");
  try {
    proc->GetParams().ParamByName("I_NOT_THERE");
    FAIL() << "no error";
  } catch (const ParamNotFoundError& e) {
    EXPECT_NE(std::string(e.what()).find("I_NOT_THERE"), std::string::npos);
  }
  // An entry the procedure does not declare stops the call before it is sent.
  proc->GetParams().CreateParam(TFieldType::ftString, "i_extra").SetAsString("x");
  EXPECT_THROW_WITH_MESSAGE(proc->executeProc(), ParamNotFoundError, "No existe el parámetro 'i_extra'");
  // Only the first call logged a note; the one with the extra entry never ran.
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log"), 1);
}

TEST_P(StoredProcTest, UnsetInputsArriveAsNullAndOutputsComeBack) {
  auto proc = Manager().CreateStoredProc("prc_layer_echo");
  auto& params = proc->GetParams();
  params.ParamByName("i_int").SetAsInteger(-12);
  proc->executeProc();
  // The procedure has six inputs and one was set, so it counts five nulls. An unset input sent as
  // zero or empty text would lower that number.
  EXPECT_EQ(proc->GetParams().ParamByName("o_null_inputs").AsInteger(), 5);
  EXPECT_EQ(proc->GetParams().ParamByName("o_int").AsInteger(), -12);
  EXPECT_EQ(proc->GetParams().ParamByName("o_err_cod").AsInteger(), 0);
  // Inputs keep the values they were sent with; a second run sends them again.
  EXPECT_EQ(proc->GetParams().ParamByName("i_int").AsInteger(), -12);
  proc->executeProc();
  EXPECT_EQ(proc->GetParams().ParamByName("o_int").AsInteger(), -12);
  // getParamValue gives the value as text, and ignores the case of the name as ParamByName does.
  EXPECT_EQ(proc->getParamValue("O_INT"), "-12");

  auto all = Manager().CreateStoredProc("prc_layer_echo");
  // The 500 milliseconds check that the fraction of a second survives the way in and out.
  const double when = EncodeDateTime({2023, 7, 14, 9, 30, 15, 500});
  SetEchoInputs(*all, "Ñandú €😀", when);
  all->executeProc();
  ExpectEchoOutputs(*all, "Ñandú €😀", when);
}

TEST_P(StoredProcTest, NullOutputsReadZeroAndEmpty) {
  auto proc = Manager().CreateStoredProc("prc_layer_nulls");
  // The outputs are filled beforehand so that a null coming back has something to overwrite. Were
  // nulls skipped, o_int would still read 5 after the call.
  proc->GetParams().ParamByName("o_int").SetAsInteger(5);
  proc->GetParams().ParamByName("o_text").SetAsString("was set");
  proc->executeProc();
  const auto& params = proc->GetParams();
  EXPECT_TRUE(params.ParamByName("o_int").IsNull());
  // A null reads as 0, empty text or date 0.0, so a caller who must tell null from zero has to ask
  // IsNull.
  EXPECT_EQ(params.ParamByName("o_int").AsInteger(), 0);
  EXPECT_EQ(params.ParamByName("o_text").AsString(), "");
  EXPECT_EQ(params.ParamByName("o_when").AsDateTime(), 0.0);
}

TEST_P(StoredProcTest, LongOutputsComeBackWholeOrFailClearly) {
  auto proc = Manager().CreateStoredProc("prc_layer_long");
  proc->GetParams().ParamByName("i_size").SetAsInteger(300000);
  proc->executeProc();
  const std::string text = proc->GetParams().ParamByName("o_text").AsString();
  // The length catches a cut or padded value, and the last character a tail that was never filled.
  ASSERT_EQ(text.size(), 300000u);
  EXPECT_EQ(text.back(), 'y');

  // One character over the limit is the smallest size that must fail. The error has to name the
  // output, so that the caller knows which value did not fit.
  proc->GetParams().ParamByName("i_size").SetAsInteger(odbc::kMaxOutputTextChars + 1);
  try {
    proc->executeProc();
    FAIL() << "an output past the buffer was cut silently";
  } catch (const DatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("o_text"), std::string::npos) << e.what();
  }
}

TEST_P(StoredProcTest, ResultSetAndOutputsFromOneCall) {
  auto proc = Manager().CreateStoredProc("prc_layer_rows");
  // Ids 2 and 3 pass this minimum, which gives the two rows, the o_count of 2 and the "rows from
  // 2" message checked below.
  proc->GetParams().ParamByName("i_min").SetAsInteger(2);
  TDataSet& rows = proc->OpenProc();
  ASSERT_TRUE(rows.Active());
  EXPECT_TRUE(rows.LocalUpdate());
  EXPECT_FALSE(rows.IsEmpty());
  EXPECT_EQ(rows.RecordCount(), 2);
  EXPECT_EQ(rows.FieldByName("fl_int_id").AsInteger(), 2);
  EXPECT_EQ(rows.FieldByName("FL_STR_NAME").AsString(), "Beta");
  EXPECT_EQ(rows.FieldByName("FL_STR_CODE").AsString(), "B2");
  EXPECT_TRUE(rows.FieldByName("FL_DEC_AMOUNT").IsNull());
  // Beta has no amount: the field is null and still reads as 0.0, the same rule as for output
  // parameters.
  EXPECT_EQ(rows.FieldByName("FL_DEC_AMOUNT").AsFloat(), 0.0);
  rows.Next();
  EXPECT_EQ(rows.FieldByName("FL_DEC_AMOUNT").AsFloat(), 7.25);
  // The outputs are read after walking the rows; both come from the single OpenProc call.
  EXPECT_EQ(proc->GetParams().ParamByName("o_count").AsInteger(), 2);
  EXPECT_EQ(proc->GetParams().ParamByName("o_err_msg").AsString(), "rows from 2");

  auto plain = Manager().CreateStoredProc("prc_layer_rows");
  // LocalUpdate separates the two ways of opening: true for the rows of OpenProc, false for those
  // of OpenProcWidthOutClone.
  EXPECT_FALSE(plain->OpenProcWidthOutClone().LocalUpdate());

  // A procedure that returns no rows opens an empty result; its outputs still come back.
  auto echo = Manager().CreateStoredProc("prc_layer_echo");
  echo->GetParams().ParamByName("i_int").SetAsInteger(3);
  TDataSet& none = echo->OpenProc();
  EXPECT_TRUE(none.Active());
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(echo->GetParams().ParamByName("o_int").AsInteger(), 3);
}

TEST_P(StoredProcTest, OpenProcTwiceReturnsTheFirstResult) {
  auto proc = Manager().CreateStoredProc("prc_layer_rows");
  proc->GetParams().ParamByName("i_min").SetAsInteger(1);
  TDataSet& first = proc->OpenProc();
  EXPECT_EQ(first.RecordCount(), 3);
  proc->GetParams().ParamByName("i_min").SetAsInteger(3);
  // While a result is open, OpenProc does not run the procedure again. The new minimum of 3 is
  // therefore ignored, and the same data set comes back with its three rows.
  TDataSet& again = proc->OpenProc();
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.RecordCount(), 3);
  // Close is what lets new inputs count. The next OpenProc runs with the minimum of 3 and finds
  // one row; the reference taken earlier can still be asked whether it is active.
  proc->Close();
  EXPECT_FALSE(first.Active());
  EXPECT_EQ(proc->OpenProc().RecordCount(), 1);
}

TEST_P(StoredProcTest, DestroyingTheWrapperReleasesItsRows) {
  for (int i = 0; i < 3; ++i) {
    auto proc = Manager().CreateStoredProc("prc_layer_rows");
    TDataSet& rows = proc->OpenProc();
    ASSERT_EQ(rows.RecordCount(), 3);
    // The rows go with the wrapper (the sanitizer build reports any that stay behind);
    // nothing of the call stays open on the connection either.
  }
  // pg_cursors shows only the cursors of the session that asks, so the question must go through
  // the manager's own connection. Count would not do, since it does not see the manager's
  // uncommitted work and so uses another one.
  auto query = Manager().CreateQuery();
  // The counting query's own portal is not one of them.
  Manager().SetQuerySQL(*query, "SELECT count(*) AS \"N\" FROM pg_cursors WHERE statement NOT LIKE '%pg_cursors%'");
  Manager().ExecuteQuery(*query);
  EXPECT_EQ(query->FieldByName("N").AsInteger(), 0);
}

TEST_P(StoredProcTest, TransactionRollsBackAndDoesNotRaise) {
  auto proc = Manager().CreateStoredProc("prc_layer_raise");
  proc->GetParams().ParamByName("i_note").SetAsString("rolled back");
  // The procedure raises an error, yet executeProcTransaction rolls back and returns normally.
  EXPECT_NO_THROW(proc->executeProcTransaction());
  // The output reads 0 after a failed call too, so a zero here does not tell the caller that the
  // work was kept.
  EXPECT_EQ(proc->GetParams().ParamByName("o_err_cod").AsInteger(), 0);
  EXPECT_EQ(proc->GetParams().ParamByName("i_note").AsString(), "rolled back");
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log"), 0);

  // The plain call raises the procedure's own text, and nothing of it stays either.
  try {
    // The wrapper still holds i_note from the first run, so the same call is repeated and only the
    // way of running it differs.
    proc->executeProc();
    FAIL() << "no error";
  } catch (const DatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("layer check failed for rolled back"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log"), 0);

  // A successful call in a transaction is committed; the connection is usable after.
  auto echo = Manager().CreateStoredProc("prc_layer_echo");
  echo->GetParams().ParamByName("i_text").SetAsString("committed");
  echo->executeProcTransaction();
  // Count looks from outside the manager's connection, so finding the note means it was committed.
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note = 'committed'"), 1);
}

TEST_P(StoredProcTest, IntegerParameterSetAsText) {
  auto recorder = std::make_shared<TStatementRecorder>();
  Manager().SetStatementTracer(recorder);
  auto proc = Manager().CreateStoredProc("prc_layer_echo");
  proc->GetParams().ParamByName("i_int").SetAsString("42");
  proc->GetParams().ParamByName("i_memo").SetAsString("long text");
  proc->executeProc();
  // A character large object stays one on both engines.
  EXPECT_EQ(recorder->Calls().back().params.ParamByName("i_memo").DataType(), TFieldType::ftMemo);
  EXPECT_EQ(proc->GetParams().ParamByName("o_int").AsInteger(), 42);
  // The local copy keeps the recorded calls alive while the reference taken from it below is in
  // use.
  const auto calls = recorder->Calls();
  const auto& sent = calls.back().params.ParamByName("i_int");
  if (Engine() == "SQL") {
    // Converted to the procedure's type before it is sent.
    EXPECT_EQ(sent.DataType(), TFieldType::ftInteger);
    EXPECT_EQ(sent.Value(), TValue(42));
  } else {
    // Sent as the text the caller set; the database converts it.
    EXPECT_EQ(sent.DataType(), TFieldType::ftString);
    EXPECT_EQ(sent.Value(), TValue("42"));
  }

  proc->GetParams().ParamByName("i_int").SetAsString("abc");
  // Emptied so that an empty list after the next call can only mean that this call was never sent.
  recorder->Clear();
  // The text fails at different places: the SQL wrapper cannot convert it and throws before
  // sending, while on Oracle it travels to the database, which refuses it with its own state code.
  if (Engine() == "SQL") {
    EXPECT_THROW_WITH_MESSAGE(proc->executeProc(), ValueConversionError, "'abc' no es un número entero válido");
    EXPECT_TRUE(recorder->Calls().empty());  // nothing was sent
  } else {
    try {
      proc->executeProc();
      FAIL() << "no error";
    } catch (const DatabaseError& e) {
      EXPECT_EQ(e.SqlState(), "22P02") << e.what();
    }
  }
  // The one note is from the call with 42; neither engine's failed call left any.
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log"), 1);
  Manager().SetStatementTracer(nullptr);
}

TEST_P(StoredProcTest, TextWithQuotesIsBoundSafely) {
  const std::string name = "O'Brien'); DELETE FROM layer_item; --";
  auto proc = Manager().CreateStoredProc("prc_layer_echo");
  proc->GetParams().ParamByName("i_text").SetAsString(name);
  proc->executeProc();
  EXPECT_EQ(proc->GetParams().ParamByName("o_text").AsString(), name);
  // Read directly from the table, so the stored text is checked as well as the echoed output. With
  // no WHERE, this relies on the log holding just this call's row.
  EXPECT_EQ(db_.Scalar("SELECT note FROM layer_log"), name);
  EXPECT_EQ(Count("SELECT count(*) FROM layer_item"), 3);
}

TEST_P(StoredProcTest, UnknownProcedure) {
  // The SQL wrapper needs the description when it is created, so a missing procedure fails there.
  // The Oracle wrapper is created with an empty list and fails only when run, so a count of 0 does
  // not prove that the procedure exists.
  if (Engine() == "SQL") {
    EXPECT_THROW_WITH_MESSAGE(Manager().CreateStoredProc("prc_layer_missing"), DatabaseError,
                              "No existe el procedimiento almacenado 'prc_layer_missing'");
  } else {
    auto proc = Manager().CreateStoredProc("prc_layer_missing");
    EXPECT_EQ(proc->GetParams().Count(), 0);
    EXPECT_THROW_WITH_MESSAGE(proc->executeProc(), DatabaseError,
                              "No existe el procedimiento almacenado 'prc_layer_missing'");
  }
}

TEST_P(StoredProcTest, CmdbProcedureByTheConvention) {
  auto proc = Manager().CreateStoredProc("PRC_ZENT_PROJECT");
  proc->GetParams().ParamByName("I_LANGUAGE").SetAsInteger(1);
  proc->GetParams().ParamByName("I_OPERATION").SetAsString("S");
  proc->GetParams().ParamByName("I_OPTION").SetAsString("A");
  TDataSet& projects = proc->OpenProc();
  // Needs at least one project in the sandbox data; the field checks below read the first row.
  EXPECT_FALSE(projects.IsEmpty());
  EXPECT_GT(projects.FieldByName("FL_INT_ID").AsInteger(), 0);
  EXPECT_FALSE(projects.FieldByName("fl_str_project_name").AsString().empty());
  EXPECT_EQ(proc->GetParams().ParamByName("O_ERR_COD").AsInteger(), 0);
}

// A plain TEST, because both methods throw on the SQL wrapper. It therefore sets up its own
// database and connection instead of using the fixture's.
TEST(OracleStoredProc, CloneAndLoadWithOutPrepare) {
  FreshDatabase db;
  auto& manager = ConnectSandbox(db, "ORACLE");
  auto editableProc = manager.CreateStoredProc("prc_layer_rows");
  TDataSet& editable = editableProc->OpenProc();
  // Rows from OpenProc are already editable, so Clone hands back the same object rather than a
  // copy.
  EXPECT_EQ(&editableProc->Clone(editable), &editable);

  auto proc = manager.CreateStoredProc("prc_layer_rows");
  TDataSet& readOnly = proc->OpenProcWidthOutClone();
  // Read-only rows do get copied: a different data set with the same three records, starting at
  // the first.
  TDataSet& copy = proc->Clone(readOnly);
  EXPECT_NE(&copy, &readOnly);
  EXPECT_EQ(copy.RecordCount(), 3);
  EXPECT_EQ(copy.FieldByName("FL_STR_NAME").AsString(), "Alpha");

  TDataSet& other = proc->LoadWithOutPrepare("prc_layer_noparams", manager.GetConnection());
  EXPECT_FALSE(other.Active());
  EXPECT_EQ(copy.RecordCount(), 3);         // earlier rows stay with the wrapper
  EXPECT_EQ(proc->GetParams().Count(), 4);  // the list is not touched
  // The manager is released while db still exists, as db is destroyed only at the closing brace.
  // The checks above are EXPECTs, which carry on after a failure, so a failed check does not skip
  // this.
  TDBManager::Release();
}

}  // namespace
}  // namespace quorvix::test

// What a user reads when the driver manager fails a call that no real driver fails on
// demand (no memory for a handle, a fetch or a read that goes wrong). The calls are
// replaced through the layer's call table for each case; everything else is the sandbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Tools/Errors.h"
#include "db/EngineFixture.h"
#include "db/OdbcCalls.h"
#include "support/ExpectThrow.h"

namespace quorvix::test {
namespace {

using odbc::CallTable;
using odbc::RealCalls;
using odbc::ScopedCallTable;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Matcher;
using ::testing::Property;
using ::testing::Throws;

constexpr std::u16string_view kOutOfMemory = u"[unixODBC][Driver Manager]Memory allocation error";

// Stands for any of the table's calls: fails without a diagnostic record.
template <typename... Args>
SQLRETURN Fail(Args...) {
  return SQL_ERROR;
}

// The driver manager's record of having run out of memory, alone.
Matcher<const std::vector<DiagnosticRecord>&> OutOfMemory() {
  return ElementsAre(AllOf(Field(&DiagnosticRecord::sqlState, "HY001"),
                           Field(&DiagnosticRecord::message, "[unixODBC][Driver Manager]Memory allocation error")));
}

// Writes one diagnostic record the way the driver manager does.
SQLRETURN Record(std::u16string_view state, std::u16string_view text, SQLWCHAR* stateOut, SQLINTEGER* native,
                 SQLWCHAR* textOut, SQLSMALLINT capacity, SQLSMALLINT* length) {
  std::copy(state.begin(), state.end(), stateOut);
  stateOut[state.size()] = 0;
  *native = 0;
  const std::size_t room = static_cast<std::size_t>(capacity) - 1;
  const auto copied = std::copy_n(text.begin(), std::min(room, text.size()), textOut);
  *copied = 0;
  *length = static_cast<SQLSMALLINT>(text.size());
  return text.size() > room ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// The environment holds one record: the driver manager ran out of memory.
SQLRETURN EnvironmentOutOfMemory(SQLSMALLINT type, SQLHANDLE, SQLSMALLINT number, SQLWCHAR* state, SQLINTEGER* native,
                                 SQLWCHAR* text, SQLSMALLINT capacity, SQLSMALLINT* length) {
  if (type != SQL_HANDLE_ENV || number > 1) return SQL_NO_DATA;
  return Record(u"HY001", kOutOfMemory, state, native, text, capacity, length);
}

// The connection holds the same record.
SQLRETURN ConnectionOutOfMemory(SQLSMALLINT type, SQLHANDLE, SQLSMALLINT number, SQLWCHAR* state, SQLINTEGER* native,
                                SQLWCHAR* text, SQLSMALLINT capacity, SQLSMALLINT* length) {
  if (type != SQL_HANDLE_DBC || number > 1) return SQL_NO_DATA;
  return Record(u"HY001", kOutOfMemory, state, native, text, capacity, length);
}

// A statement with two records, the second with the line end drivers leave on.
SQLRETURN StatementTwoRecords(SQLSMALLINT type, SQLHANDLE, SQLSMALLINT number, SQLWCHAR* state, SQLINTEGER* native,
                              SQLWCHAR* text, SQLSMALLINT capacity, SQLSMALLINT* length) {
  if (type != SQL_HANDLE_STMT || number > 2) return SQL_NO_DATA;
  if (number == 1) return Record(u"HY000", u"[Driver]the cursor went away", state, native, text, capacity, length);
  return Record(u"01000", u"[Driver]no rows were read\r\n", state, native, text, capacity, length);
}

// A statement with one record longer than the first buffer the layer offers.
const std::u16string kLongText(3000, u'\u00F1');

SQLRETURN StatementLongRecord(SQLSMALLINT type, SQLHANDLE, SQLSMALLINT number, SQLWCHAR* state, SQLINTEGER* native,
                              SQLWCHAR* text, SQLSMALLINT capacity, SQLSMALLINT* length) {
  if (type != SQL_HANDLE_STMT || number > 1) return SQL_NO_DATA;
  return Record(u"HY000", kLongText, state, native, text, capacity, length);
}

std::string LongTextInUtf8() {
  std::string text;
  for (std::size_t i = 0; i < kLongText.size(); ++i) text += "ñ";
  return text;
}

template <SQLSMALLINT kType>
SQLRETURN AllocFails(SQLSMALLINT type, SQLHANDLE parent, SQLHANDLE* handle) {
  if (type == kType) return SQL_ERROR;
  return RealCalls().allocHandle(type, parent, handle);
}

class DriverFailures : public ::testing::Test {
protected:
  void SetUp() override { manager_ = &ConnectSandbox(db_, "SQL"); }
  void TearDown() override { TDBManager::Release(); }

  TDBManager& Manager() { return *manager_; }
  void Connect() { Manager().Connect(ConnectionStringFor(db_, "SQL"), "SQL"); }
  // The one field N of the statement's one row, :n being 7.
  std::string Answer(const std::string& sql) {
    auto query = Manager().CreateQuery();
    Manager().SetQuerySQL(*query, sql);
    query->ParamByName("n").SetAsInteger(7);
    Manager().ExecuteQuery(*query);
    return query->FieldByName("N").AsString();
  }

  FreshDatabase db_;
  TDBManager* manager_ = nullptr;
};

const std::string kInteger = "SELECT CAST(:n AS integer) + 1 AS \"N\"";
const std::string kText = "SELECT CAST(:n AS varchar) || 'x' AS \"N\"";
const std::string kBytes = "SELECT CAST(CAST(:n AS text) AS bytea) AS \"N\"";

// The real table with the change a case makes to it.
CallTable Changed(void (*change)(CallTable&)) {
  CallTable calls = RealCalls();
  change(calls);
  return calls;
}

TEST_F(DriverFailures, AFailedCallOfAStatementNamesTheCallAndLeavesTheConnectionReady) {
  struct Case {
    const char* what;
    void (*change)(CallTable&);
    std::string sql;
    std::string answer;  // with the real calls
    std::string message;
  };
  const std::vector<Case> cases = {
      {"bind", [](CallTable& c) { c.bindParameter = &Fail; }, kInteger, "8",
       "Falló la llamada ODBC SQLBindParameter (código -1)"},
      {"count columns", [](CallTable& c) { c.numResultCols = &Fail; }, kInteger, "8",
       "Falló la llamada ODBC SQLNumResultCols (código -1)"},
      {"describe a column", [](CallTable& c) { c.describeCol = &Fail; }, kInteger, "8",
       "Falló la llamada ODBC SQLDescribeCol (código -1)"},
      {"fetch", [](CallTable& c) { c.fetch = &Fail; }, kInteger, "8", "Falló la llamada ODBC SQLFetch (código -1)"},
      {"read a number", [](CallTable& c) { c.getData = &Fail; }, kInteger, "8",
       "Falló la llamada ODBC SQLGetData (código -1)"},
      {"read a text", [](CallTable& c) { c.getData = &Fail; }, kText, "7x",
       "Falló la llamada ODBC SQLGetData (código -1)"},
      {"read bytes", [](CallTable& c) { c.getData = &Fail; }, kBytes, "7",
       "Falló la llamada ODBC SQLGetData (código -1)"},
      {"next result", [](CallTable& c) { c.moreResults = &Fail; }, kInteger, "8",
       "Falló la llamada ODBC SQLMoreResults (código -1)"},
      {"fetch, in the driver's words",
       [](CallTable& c) {
         c.fetch = &Fail;
         c.getDiagRec = &StatementTwoRecords;
       },
       kInteger, "8", "[Driver]the cursor went away\n[Driver]no rows were read"},
      {"fetch, in more words than the first buffer holds",
       [](CallTable& c) {
         c.fetch = &Fail;
         c.getDiagRec = &StatementLongRecord;
       },
       kInteger, "8", LongTextInUtf8()},
  };
  for (const auto& c : cases) {
    {
      const ScopedCallTable failing(Changed(c.change));
      EXPECT_THROW_WITH_MESSAGE(Answer(c.sql), DatabaseError, c.message) << c.what;
    }
    EXPECT_TRUE(Manager().GetConnection()->Connected()) << c.what;
    EXPECT_EQ(Answer(c.sql), c.answer) << c.what;
  }
}

TEST_F(DriverFailures, AStatementTheDriverWillNotPrepareRunsDirectly) {
  const ScopedCallTable refusing(Changed([](CallTable& c) { c.prepare = &Fail; }));
  EXPECT_EQ(Answer(kInteger), "8");
  EXPECT_EQ(Answer(kText), "7x");
  // Its errors are the database's own, as ever.
  EXPECT_THROW_WITH_MESSAGE(Answer("SELEC :n AS \"N\""), DatabaseError, HasSubstr("syntax error"));
}

TEST_F(DriverFailures, NoHandleForAStatement) {
  CallTable calls = RealCalls();
  calls.allocHandle = &AllocFails<SQL_HANDLE_STMT>;
  {
    const ScopedCallTable failing(calls);
    EXPECT_THROW_WITH_MESSAGE(Answer(kInteger), DatabaseError, "ODBC no pudo reservar un manejador");
  }
  // The driver manager's record comes from the connection the statement was asked of,
  // and its text is what the user reads.
  calls.getDiagRec = &ConnectionOutOfMemory;
  {
    const ScopedCallTable failing(calls);
    EXPECT_THROW_WITH_MESSAGE(Answer(kText), DatabaseError, "[unixODBC][Driver Manager]Memory allocation error");
    EXPECT_THAT([&] { Answer(kText); }, Throws<DatabaseError>(Property(&DatabaseError::Records, OutOfMemory())));
  }
  EXPECT_EQ(Answer(kInteger), "8");
}

TEST_F(DriverFailures, ConnectingWithoutTheHandlesItNeeds) {
  struct Case {
    const char* what;
    void (*change)(CallTable&);
    std::string message;
    Matcher<const std::vector<DiagnosticRecord>&> records;
  };
  const std::vector<Case> cases = {
      {"no environment", [](CallTable& c) { c.allocHandle = &AllocFails<SQL_HANDLE_ENV>; },
       "ODBC no pudo reservar un manejador", IsEmpty()},
      {"no ODBC 3 behaviour", [](CallTable& c) { c.setEnvAttr = &Fail; },
       "Falló la llamada ODBC SQLSetEnvAttr (código -1)", IsEmpty()},
      {"no connection handle",
       [](CallTable& c) {
         c.allocHandle = &AllocFails<SQL_HANDLE_DBC>;
         c.getDiagRec = &EnvironmentOutOfMemory;
       },
       "[unixODBC][Driver Manager]Memory allocation error", OutOfMemory()},
  };
  for (const auto& c : cases) {
    Manager().Disconnect();
    const ScopedCallTable failing(Changed(c.change));
    EXPECT_THROW_WITH_MESSAGE(Connect(), DatabaseError, c.message) << c.what;
    EXPECT_THAT([&] { Connect(); }, Throws<DatabaseError>(Property(&DatabaseError::Records, c.records))) << c.what;
    EXPECT_FALSE(Manager().GetConnection()->Connected()) << c.what;
  }
  Connect();
  EXPECT_EQ(Answer(kInteger), "8");
}

// A driver that echoed the password in its message: the user reads "***" instead.
constexpr std::u16string_view kEchoedPassword = u"login refused for Clave-Secreta-9";

SQLRETURN EchoesThePassword(SQLSMALLINT type, SQLHANDLE, SQLSMALLINT number, SQLWCHAR* state, SQLINTEGER* native,
                            SQLWCHAR* text, SQLSMALLINT capacity, SQLSMALLINT* length) {
  if (type != SQL_HANDLE_DBC || number > 1) return SQL_NO_DATA;
  return Record(u"28P01", kEchoedPassword, state, native, text, capacity, length);
}

TEST_F(DriverFailures, APasswordEchoedByTheDriverIsBlankedOut) {
  Manager().Disconnect();
  const ScopedCallTable echoing(Changed([](CallTable& c) { c.getDiagRec = &EchoesThePassword; }));
  EXPECT_THROW_WITH_MESSAGE(
      Manager().Connect(ConnectionStringFor(db_, "SQL", db_.Settings().user, "Clave-Secreta-9"), "SQL"), DatabaseError,
      "login refused for ***");
}

}  // namespace
}  // namespace quorvix::test

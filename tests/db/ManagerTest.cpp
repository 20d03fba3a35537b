// The database manager against the sandbox: connecting on both engines, the engine-name
// rules, failures, credentials that need quoting, closing data sets and tracing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "Tools/Errors.h"
#include "db/ConnectionMessages.h"
#include "db/ConnectionStrings.h"
#include "db/Language.h"
#include "db/MyOracleStoredProc.h"
#include "db/MySqlStoredProc.h"
#include "db/StoredProcComponent.h"
#include "support/ExpectThrow.h"

namespace quorvix::test {
namespace {

TEST(Manager, SingleInstanceStartsEmpty) {
  // The instance is shared by the whole process, so whatever an earlier test left in it would make
  // the checks for empty values fail.
  TDBManager::Release();
  auto& first = TDBManager::Instance();
  EXPECT_EQ(&first, &TDBManager::Instance());
  EXPECT_EQ(first.GetLanguage(), "");
  EXPECT_EQ(first.GetEngine(), "");
  EXPECT_EQ(first.GetConnection(), nullptr);
  TDBManager::Release();
}

// The login timeout: what the program sets, else the settings' [ODBC] LoginTimeout when it
// is a whole number of seconds above zero, else 15.
TEST(Manager, LoginTimeoutFromTheSettingsOrTheProgram) {
  // The process id keeps two runs on one machine from writing the same settings file.
  const auto folder = std::filesystem::temp_directory_path() / ("quorvix_timeout_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // A null setting leaves the key out of the file altogether. "5s" gives 15 and not 5: digits
  // followed by other text do not count as a number.
  const struct {
    const char* setting;
    int seconds;
  } cases[] = {{nullptr, 15}, {"7", 7}, {"0", 15}, {"-3", 15}, {"diez", 15}, {"5s", 15}};
  TDBManager::Release();
  auto& manager = TDBManager::Instance();
  manager.SetSettingsFolder(folder);
  // One manager serves all the cases while the file changes under it, so the timeout has to be
  // read again at each call: the second case expects 7 after the first has already answered 15.
  for (const auto& c : cases) {
    std::ofstream settings(folder / "vskSettings.ini");
    settings << "[ODBC]\nSQL=PostgreSQL Unicode\n";
    if (c.setting != nullptr) settings << "LoginTimeout=" << c.setting << "\n";
    // Closed before the manager reads the file, since text still in the stream's buffer would not
    // be there yet.
    settings.close();
    EXPECT_EQ(manager.LoginTimeout(), c.seconds) << (c.setting ? c.setting : "none");
  }
  // The file still says "5s", which by itself gives 15, so a 3 can only come from the program's
  // own value.
  manager.SetLoginTimeout(3);
  EXPECT_EQ(manager.LoginTimeout(), 3);
  TDBManager::Release();
  std::filesystem::remove_all(folder);
}

using ManagerTest = EngineTest;
QUORVIX_BOTH_ENGINES(ManagerTest);

TEST_P(ManagerTest, ConnectAndReconnect) {
  auto first = Manager().GetConnection();
  ASSERT_TRUE(first && first->Connected());
  // Both engine names run on the PostgreSQL sandbox: the DBMS is the same for the two, and only
  // the engine kind follows the name.
  EXPECT_EQ(first->Dbms(), TDbmsKind::PostgreSQL);
  EXPECT_EQ(first->Engine(), Engine() == "SQL" ? TEngineKind::SqlServer : TEngineKind::Oracle);
  EXPECT_EQ(Manager().GetEngine(), Engine());
  EXPECT_EQ(Manager().GetLanguage(), LoadLanguage());
  // The Oracle form's server text is host:port:service: direct mode.
  EXPECT_EQ(first->Direct(), Engine() == "ORACLE");
  // Made on the first connection but run only after the manager has moved to another, to show
  // which of the two it uses.
  auto before = Manager().CreateStoredProc("prc_layer_noparams");

  // Connects again without a Disconnect. The manager takes up a new connection object and the one
  // held in first stays open.
  Manager().Connect(ConnectionStringFor(db_, Engine()), Engine());
  auto second = Manager().GetConnection();
  ASSERT_NE(first, second);
  EXPECT_TRUE(second->Connected());
  auto after = Manager().CreateStoredProc("prc_layer_noparams");

  // Closing the current connection leaves the earlier one to what was made on it.
  Manager().Disconnect();
  EXPECT_FALSE(second->Connected());
  EXPECT_TRUE(first->Connected());
  before->executeProc();
  EXPECT_THROW_WITH_MESSAGE(after->executeProc(), DatabaseError, kNotConnected);
  // One row: the procedure made on the first connection wrote its note, and the one made on the
  // closed connection wrote nothing.
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note = 'noparams'"), 1);

  // A manager that was disconnected can connect again. It is the same database, so the new note
  // adds to the earlier one and the count is 2.
  Manager().Connect(ConnectionStringFor(db_, Engine()), Engine());
  Manager().CreateStoredProc("prc_layer_noparams")->executeProc();
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note = 'noparams'"), 2);
}

// The settings file's attributes for the engine reach the driver after the program's own
// (here psqlODBC's ConnSettings, run at connection); a server or database among them
// changes nothing.
TEST_P(ManagerTest, TheSettingsAddConnectionAttributes) {
  const auto folder = std::filesystem::temp_directory_path() / ("quorvix_attributes_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const char* key = Engine() == "SQL" ? "SQLAttributes" : "ORACLEAttributes";
  // The stream is a temporary, destroyed at the end of this statement, so the file is complete
  // before Connect reads it. The braces keep the SET command, with its spaces and its equals sign,
  // as one attribute value.
  std::ofstream(folder / "vskSettings.ini")
      << "[ODBC]\nSQL=PostgreSQL Unicode\nORACLE=PostgreSQL Unicode\n"
      << key << "=Database=postgres;ConnSettings={SET application_name = 'quorvix-extra'};Server=nowhere\n";
  Manager().SetSettingsFolder(folder);
  // SetUp had already connected without these settings; only a new connection picks them up.
  Manager().Connect(ConnectionStringFor(db_, Engine()), Engine());
  auto query = Manager().CreateQuery();
  // The aliases are quoted because PostgreSQL folds unquoted names to lower case.
  Manager().SetQuerySQL(*query, "SELECT current_setting('application_name') AS \"A\", current_database() AS \"D\"");
  Manager().ExecuteQuery(*query);
  EXPECT_EQ(query->FieldByName("A").AsString(), "quorvix-extra");
  EXPECT_EQ(query->FieldByName("D").AsString(), db_.Name());
  std::filesystem::remove_all(folder);
}

TEST_P(ManagerTest, FailedLoginKeepsTheEngineAndHidesThePassword) {
  const auto previous = Manager().GetConnection();
  // The semicolon and brace have a meaning in an ODBC connection string, the @ and slash in the
  // Oracle form. "Secret" lies between the first two, so looking for that piece also catches a
  // password that was cut at a separator and only partly hidden.
  const std::string password = "Wr0ng;Secret}Pass@x/y";
  const std::string text = ConnectionStringFor(db_, Engine(), db_.Settings().user, password);
  try {
    Manager().Connect(text, Engine());
    FAIL() << "login with a wrong password succeeded";
  } catch (const DatabaseError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("password authentication failed"), std::string::npos) << message;
    EXPECT_EQ(message.find("Secret"), std::string::npos) << message;
    EXPECT_EQ(e.SqlState(), "08001");
  }
  EXPECT_EQ(Manager().GetEngine(), Engine());
  ASSERT_NE(Manager().GetConnection(), nullptr);
  // A login that fails still replaces the connection: the manager is left with a new, unconnected
  // object and not with the previous session.
  EXPECT_NE(Manager().GetConnection(), previous);
  EXPECT_FALSE(Manager().GetConnection()->Connected());
}

TEST_P(ManagerTest, EngineNameInLowerCaseConnectsNothing) {
  const auto previous = Manager().GetConnection();
  std::string lower = Engine();
  for (auto& c : lower) c = static_cast<char>(std::tolower(c));
  Manager().Connect(ConnectionStringFor(db_, Engine()), lower);
  EXPECT_EQ(Manager().GetEngine(), lower);
  EXPECT_EQ(Manager().GetConnection(), previous);
  // Every other operation asks only whether the engine is "SQL".
  auto proc = Manager().CreateStoredProc("prc_layer_noparams");
  // So "sql" gets the Oracle wrapper too, although the connection that was kept had been opened as
  // "SQL".
  EXPECT_NE(dynamic_cast<TMyOracleStoredProc*>(proc.get()), nullptr);

  // Drops the connection kept from SetUp, so that the new manager has only ever seen the
  // lower-case name. From here on use fresh: Manager() still returns the pointer taken in SetUp.
  TDBManager::Release();
  auto& fresh = ConnectSandbox(db_, lower);
  EXPECT_EQ(fresh.GetConnection(), nullptr);
  EXPECT_EQ(fresh.GetLanguage(), LoadLanguage());
  // No connection: the Oracle wrapper describes nothing and its list stays empty.
  auto orphan = fresh.CreateStoredProc("prc_layer_echo");
  EXPECT_EQ(orphan->GetParams().Count(), 0);
  EXPECT_THROW_WITH_MESSAGE(orphan->GetParams().ParamByName("i_text"), ParamNotFoundError,
                            "No existe el parámetro 'i_text'");
}

TEST(FreeTdsConnect, FailureCarriesTheDriverTextWithoutThePassword) {
  TDBManager::Release();
  // Has to be set before Connect, and is unset below so that later tests in this process do not
  // get this driver for "SQL".
  setenv("QUORVIX_ODBC_SQL", "FreeTDS", 1);
  auto& manager = TDBManager::Instance();
  try {
    // Nothing listens on port 1: the driver gives up at once.
    manager.Connect(BuildSqlServerConnectionString("sa", "Top;Secret}pw", "127.0.0.1,1", "CMDB"), "SQL");
    // ADD_FAILURE lets the test go on to unsetenv; FAIL would return at once and leave the
    // variable set.
    ADD_FAILURE() << "connected to a closed port";
  } catch (const DatabaseError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("[FreeTDS]"), std::string::npos) << message;
    EXPECT_EQ(message.find("Secret"), std::string::npos) << message;
  }
  unsetenv("QUORVIX_ODBC_SQL");
  EXPECT_EQ(manager.GetEngine(), "SQL");
  EXPECT_FALSE(manager.GetConnection()->Connected());
  TDBManager::Release();
}

const std::string kFewerThanThreeParts =
    "El texto de conexión de Oracle necesita un usuario, una contraseña y un servidor "
    "(usuario/contraseña@servidor)";

TEST(OracleConnect, FewerThanThreePartsFailsBeforeASession) {
  FreshDatabase db;
  auto& manager = ConnectSandbox(db, "ORACLE");
  const auto previous = manager.GetConnection();
  const auto& s = db.Settings();
  const std::string server = s.host + ":" + s.port + ":" + db.Name();
  // Each text has one part empty: first the user, then the password, then the server.
  for (const std::string& text :
       {"/" + s.password + "@" + server, s.user + "/@" + server, s.user + "/" + s.password + "@"}) {
    EXPECT_THROW_WITH_MESSAGE(manager.Connect(text, "ORACLE"), DatabaseError, kFewerThanThreeParts);
    // Unlike a login the server refuses, a text that cannot be split leaves the previous
    // connection in place and open.
    EXPECT_EQ(manager.GetConnection(), previous);
    EXPECT_TRUE(previous->Connected());
    EXPECT_EQ(manager.GetEngine(), "ORACLE");
  }
  TDBManager::Release();
}

TEST_P(ManagerTest, CredentialsThatNeedQuotingStillConnect) {
  // PostgreSQL roles belong to the whole server and not to one database, so the process id and the
  // engine name keep parallel runs and the two engine cases apart.
  const std::string role = "q;u{i}r=k/y@\"x " + std::to_string(getpid()) + Engine();
  const std::string password = "p;a}s{s=w/o@rd\"'";
  // Quotes the role as an SQL identifier, where an inner double quote is doubled: @"x becomes
  // @""x.
  auto quotedRole = [&] {
    std::string out = "\"";
    for (char c : role) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
  }();
  // The password's own single quote is doubled inside the SQL literal, so the text ends in three
  // quotes: two for the character and one to close.
  db_.Execute("CREATE ROLE " + quotedRole + " LOGIN PASSWORD 'p;a}s{s=w/o@rd\"'''");
  db_.Execute("GRANT CONNECT ON DATABASE \"" + db_.Name() + "\" TO " + quotedRole);
  const std::string text = ConnectionStringFor(db_, Engine(), role, password);
  std::string user;
  // An exception is only recorded here, so that the role is still dropped below. The user then
  // stays empty and the last check fails as well.
  try {
    Manager().Connect(text, Engine());
    auto query = Manager().CreateQuery();
    Manager().SetQuerySQL(*query, "SELECT current_user AS \"WHO\"");
    Manager().ExecuteQuery(*query);
    user = query->FieldByName("WHO").AsString();
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  TDBManager::Release();
  // The privilege goes first, because PostgreSQL will not drop a role that still holds one.
  db_.Execute("REVOKE ALL ON DATABASE \"" + db_.Name() + "\" FROM " + quotedRole + "; DROP ROLE " + quotedRole);
  EXPECT_EQ(user, role);
}

TEST_P(ManagerTest, CloseDataSet) {
  auto query = Manager().CreateQuery();
  Manager().SetQuerySQL(*query, "SELECT 1 AS \"ONE\"");
  Manager().ExecuteQuery(*query);
  ASSERT_TRUE(query->Active());
  Manager().CloseDataSet(*query);
  EXPECT_FALSE(query->Active());
  auto proc = Manager().CreateStoredProc("prc_layer_rows");
  TDataSet& rows = proc->OpenProc();
  Manager().CloseDataSet(rows);
  EXPECT_FALSE(rows.Active());
  // The reference form of dynamic_cast throws if the data set is of another type, so no null check
  // is needed.
  auto& component = dynamic_cast<TStoredProcComponent&>(rows);
  if (Engine() == "SQL") {
    // Only closed: both can run again.
    EXPECT_TRUE(query->Prepared());
    EXPECT_NE(query->Connection(), nullptr);
    EXPECT_NE(component.Connection(), nullptr);
    // Runs again without its SQL being set a second time: closing kept the text.
    Manager().ExecuteQuery(*query);
    EXPECT_EQ(query->FieldByName("ONE").AsInteger(), 1);
  } else {
    // Closed, unprepared and detached from the session.
    EXPECT_FALSE(query->Prepared());
    EXPECT_EQ(query->Connection(), nullptr);
    EXPECT_FALSE(component.Prepared());
    EXPECT_EQ(component.Connection(), nullptr);
    EXPECT_THROW_WITH_MESSAGE(Manager().ExecuteQuery(*query), DatabaseError,
                              "La consulta no tiene conexión con la base de datos");
  }
}

TEST_P(ManagerTest, TracingSeesEachCallAsSent) {
  auto recorder = std::make_shared<TStatementRecorder>();
  Manager().SetStatementTracer(recorder);
  // The name and one parameter are given in upper case on purpose. Lookups ignore case, while the
  // trace keeps the procedure's name as the caller wrote it.
  auto proc = Manager().CreateStoredProc("PRC_LAYER_ECHO");
  proc->GetParams().ParamByName("I_OPERATION").SetAsString("S");
  proc->GetParams().ParamByName("i_int").SetAsInteger(7);
  proc->executeProc();
  auto query = Manager().CreateQuery();
  Manager().SetQuerySQL(*query, "SELECT :a AS \"A\"");
  query->ParamByName("a").SetAsString("x");
  Manager().ExecuteQuery(*query);

  const auto calls = recorder->Calls("prc_layer_echo");
  // ASSERT and not EXPECT, because the lines below index the list.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "PRC_LAYER_ECHO");
  const auto& sent = calls[0].params;
  EXPECT_EQ(sent.Count(), 14);  // every described parameter, the cursor-free list
  EXPECT_EQ(sent.ParamByName("i_operation").AsString(), "S");
  EXPECT_EQ(sent.ParamByName("i_int").AsInteger(), 7);
  // An input nobody set is traced as null and not left out.
  EXPECT_TRUE(sent.ParamByName("i_text").IsNull());
  ASSERT_EQ(recorder->Statements().size(), 2u);
  // Statements are kept in the order they were sent: the procedure is 0 and the query is 1.
  const auto& traced = recorder->Statements()[1];
  EXPECT_EQ(traced.kind, TTracedStatement::Kind::Query);
  EXPECT_EQ(traced.params.ParamByName("a").AsString(), "x");
  for (const auto& statement : recorder->Statements()) {
    EXPECT_EQ(statement.name.find(db_.Settings().password), std::string::npos);
    for (const auto& p : statement.params) EXPECT_NE(p.AsString(), db_.Settings().password);
  }
  Manager().SetStatementTracer(nullptr);
}

}  // namespace
}  // namespace quorvix::test

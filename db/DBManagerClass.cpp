#include "db/DBManagerClass.h"

#include <charconv>

#include "db/ConnectionStrings.h"
#include "db/DatabaseError.h"
#include "db/Language.h"
#include "db/MyOracleStoredProc.h"
#include "db/MySqlStoredProc.h"
#include "db/OdbcDrivers.h"
#include "db/StoredProcComponent.h"
#include "Tools/Settings.h"

namespace quorvix {
namespace {

std::unique_ptr<TDBManager>& SingleInstance() {
  static std::unique_ptr<TDBManager> instance;
  return instance;
}

}  // namespace

TDBManager::TDBManager() = default;
TDBManager::~TDBManager() = default;

TDBManager& TDBManager::Instance() {
  auto& instance = SingleInstance();
  if (!instance) instance.reset(new TDBManager());
  return *instance;
}

void TDBManager::Release() { SingleInstance().reset(); }

void TDBManager::Connect(const std::string& connectionString, const std::string& engine) {
  Engine = engine;
  Language = LoadLanguage();
  auto connection = NewConnection(connectionString, engine);
  if (!connection) return;
  // Current from here on, also when its login fails.
  Connection = connection;
  connection->Open();
}

std::shared_ptr<TDBConnection> TDBManager::NewConnection(const std::string& connectionString,
                                                         const std::string& engine) const {
  if (engine == "SQL") {
    auto connection = std::make_shared<TDBConnection>(TEngineKind::SqlServer);
    connection->SetLoginPrompt(false);
    connection->SetConnectString(connectionString);
    connection->SetSavings(savings_);
    connection->SetDriverName(ChooseOdbcDriver(TEngineKind::SqlServer, settingsFolder_));
    connection->SetExtraAttributes(ReadSetting(settingsFolder_, "ODBC", "SQLAttributes"));
    connection->SetLoginTimeout(LoginTimeout());
    return connection;
  }
  if (engine == "ORACLE") {
    // Fails here, before any session exists, without user, password and server.
    const auto login = ParseOracleConnectionString(connectionString);
    auto connection = std::make_shared<TDBConnection>(TEngineKind::Oracle);
    connection->SetLoginPrompt(false);
    connection->SetConnectString(connectionString);
    connection->SetAutoCommit(true);
    connection->SetDirect(OracleDirectMode(login.server));
    connection->SetSavings(savings_);
    connection->SetDriverName(ChooseOdbcDriver(TEngineKind::Oracle, settingsFolder_));
    connection->SetExtraAttributes(ReadSetting(settingsFolder_, "ODBC", "ORACLEAttributes"));
    connection->SetLoginTimeout(LoginTimeout());
    return connection;
  }
  return nullptr;
}

void TDBManager::Use(std::shared_ptr<TDBConnection> connection, const std::string& engine) {
  Engine = engine;
  Language = LoadLanguage();
  if (connection) Connection = std::move(connection);
}

int TDBManager::LoginTimeout() const {
  if (loginTimeout_) return *loginTimeout_;
  const std::string text = ReadSetting(settingsFolder_, "ODBC", "LoginTimeout");
  int seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  return error == std::errc() && end == text.data() + text.size() && seconds > 0 ? seconds : kDefaultLoginTimeout;
}

void TDBManager::Disconnect() {
  if (Connection) Connection->Close();
}

std::unique_ptr<TMyStoredProc> TDBManager::CreateStoredProc(const std::string& procName) {
  if (IsSqlServer()) return std::make_unique<TMySqlStoredProc>(procName, Connection, tracer_);
  return std::make_unique<TMyOracleStoredProc>(procName, Connection, tracer_);
}

std::unique_ptr<TQuery> TDBManager::CreateQuery() {
  if (IsSqlServer()) {
    auto query = std::make_unique<TQuery>(TEngineKind::SqlServer, Connection, tracer_);
    query->SetLocalUpdate(true);
    query->SetTrimFixedChar(false);
    return query;
  }
  auto query = std::make_unique<TQuery>(TEngineKind::Oracle, Connection, tracer_);
  query->SetFetchAll(true);
  query->SetAutoCommit(true);
  query->SetLocalUpdate(true);
  return query;
}

void TDBManager::SetQuerySQL(TQuery& query, const std::string& sql) {
  query.Close();
  query.ClearSQL();
  query.AddSQL(sql);
}

void TDBManager::ExecuteQuery(TQuery& query) {
  query.Execute();
  query.SetLocalUpdate(true);
}

void TDBManager::CloseDataSet(TDataSet& dataSet) {
  if (IsSqlServer()) {
    dataSet.Close();
    return;
  }
  if (auto* query = dynamic_cast<TQuery*>(&dataSet); query != nullptr && query->Kind() == TEngineKind::Oracle) {
    query->Close();
    query->UnPrepare();
    query->SetConnection(nullptr);
  } else if (auto* proc = dynamic_cast<TStoredProcComponent*>(&dataSet);
             proc != nullptr && proc->Kind() == TEngineKind::Oracle) {
    proc->Close();
    proc->UnPrepare();
    proc->SetConnection(nullptr);
  } else {
    dataSet.Close();
  }
}

namespace {

// The lock's name and keys, the same for every program that imports into the CMDB.
constexpr const char* kImportLockName = "Quorvix import";
constexpr long long kImportLockKey = 0x51756F7276697849LL;  // "QuorvixI"
constexpr int kOracleImportLockId = 0x11767869;          // DBMS_LOCK ids end at 2^30 - 1

// The statement that takes (answering 1 in column L, or 0) or lets go of the import lock
// on the database product that answered; none where there is no such lock. Oracle's
// DBMS_LOCK.REQUEST answers 0 when granted and 4 when this session holds it already;
// mode 6 is exclusive, timeout 0 asks once, and the lock outlives commits.
std::unique_ptr<TQuery> ImportLockStatement(TDBManager& manager, TDbmsKind dbms, bool take) {
  auto query = manager.CreateQuery();
  switch (dbms) {
    case TDbmsKind::PostgreSQL:
      manager.SetQuerySQL(*query, take ? "SELECT CASE WHEN pg_try_advisory_lock(:key) THEN 1 ELSE 0 END AS \"L\""
                                       : "SELECT pg_advisory_unlock(:key)");
      query->ParamByName("key").SetAsLargeInt(kImportLockKey);
      return query;
    case TDbmsKind::SqlServer:
      manager.SetQuerySQL(*query, take ? "DECLARE @r int; EXEC @r = sp_getapplock @Resource = :name, "
                                         "@LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0; "
                                         "SELECT CASE WHEN @r >= 0 THEN 1 ELSE 0 END AS L"
                                       : "EXEC sp_releaseapplock @Resource = :name, @LockOwner = 'Session'");
      query->ParamByName("name").SetAsString(kImportLockName);
      return query;
    case TDbmsKind::Oracle:
      manager.SetQuerySQL(*query, take ? "SELECT CASE WHEN DBMS_LOCK.REQUEST(:id, 6, 0) IN (0, 4) THEN 1 ELSE 0 END "
                                         "AS L FROM dual"
                                       : "SELECT DBMS_LOCK.RELEASE(:id) AS L FROM dual");
      query->ParamByName("id").SetAsInteger(kOracleImportLockId);
      return query;
    default:
      return nullptr;
  }
}

// DBMS_LOCK is granted to a user only by the DBA's choice; where a statement on it fails
// and the connection is still up, imports run as they did before there was a lock.
bool LockOutOfReach(const TDBConnection& connection) {
  return connection.Dbms() == TDbmsKind::Oracle && connection.Connected();
}

}  // namespace

bool TDBManager::TryLockImports() {
  if (!Connection) throw DatabaseError(kNotConnected);
  auto query = ImportLockStatement(*this, Connection->Dbms(), true);
  if (!query) return true;
  try {
    ExecuteQuery(*query);
  } catch (const DatabaseError&) {
    if (LockOutOfReach(*Connection)) return true;
    throw;
  }
  return query->FieldByName("L").AsInteger() == 1;
}

void TDBManager::UnlockImports() {
  if (!Connection || !Connection->Connected()) return;
  auto query = ImportLockStatement(*this, Connection->Dbms(), false);
  if (!query) return;
  try {
    ExecuteQuery(*query);
  } catch (const DatabaseError&) {
    if (!LockOutOfReach(*Connection)) throw;
  }
}

void TDBManager::StartTransaction() {
  if (!Connection) throw DatabaseError(kNotConnected);
  Connection->StartTransaction();
}

void TDBManager::Commit() {
  if (!Connection) throw DatabaseError(kNotConnected);
  Connection->Commit();
}

void TDBManager::Rollback() {
  if (!Connection) throw DatabaseError(kNotConnected);
  Connection->Rollback();
}

}  // namespace quorvix

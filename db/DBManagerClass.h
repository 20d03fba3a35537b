#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "db/Connection.h"
#include "db/MyStoredProc.h"
#include "db/Query.h"
#include "db/StatementTrace.h"

namespace quorvix {

// The one database manager: opens the current connection for the engine the user chose
// ("SQL" or "ORACLE", compared exactly), keeps the user's language text, and makes the
// stored-procedure wrappers and queries. Every operation but Connect asks only whether
// the engine is "SQL": if not, the Oracle classes are used (EngineKindOf; what differs
// between the engines is in Dialect.h).
//
// Each Connect makes a new connection current; wrappers and queries made earlier keep
// the connection they were made with (they share its ownership).
class TDBManager {
public:
  static TDBManager& Instance();
  // Releases the single instance and its current connection; a later Instance builds a
  // fresh manager.
  static void Release();

  TDBManager(const TDBManager&) = delete;
  TDBManager& operator=(const TDBManager&) = delete;
  ~TDBManager();

  // connectionString: "User ID=..;Password=..;Data Source=..;Initial Catalog=.." for
  // "SQL", "user/password@server" for "ORACLE" (see ConnectionStrings.h). Raises
  // DatabaseError with the driver's text on failure; never shows the password.
  void Connect(const std::string& connectionString, const std::string& engine);
  // The connection Connect would open, set up the same way but not yet opened, so that its
  // login (TDBConnection::Open) can run on another thread; none for an engine other than
  // "SQL" and "ORACLE". Raises what Connect raises before a session exists.
  std::shared_ptr<TDBConnection> NewConnection(const std::string& connectionString, const std::string& engine) const;
  // Makes a connection made by NewConnection, opened since, the current one, as Connect
  // does once its login succeeds; without one only the engine changes.
  void Use(std::shared_ptr<TDBConnection> connection, const std::string& engine);
  // Makes another open connection of the engine in use the current one (an import's
  // second connection, and back).
  void MakeCurrent(std::shared_ptr<TDBConnection> connection) { Connection = std::move(connection); }
  void Disconnect();
  // A new current connection in place of the current one, of the same engine (Oracle's
  // renewal during an import). A session holding the import lock is not closed: it stays
  // open, aside, holding the lock until UnlockImports, so that the lock is never free
  // while the run goes on.
  void Renew(const std::string& connectionString);
  std::string GetLanguage() const { return Language; }

  // A new wrapper for the procedure on the current connection, owned by the caller.
  std::unique_ptr<TMyStoredProc> CreateStoredProc(const std::string& procName);
  // A new query on the current connection, owned by the caller.
  std::unique_ptr<TQuery> CreateQuery();
  // The same, holding a statement of the product's own with its parameters set.
  std::unique_ptr<TQuery> CreateQuery(const TProductStatement& statement);
  void SetQuerySQL(TQuery& query, const std::string& sql);
  void ExecuteQuery(TQuery& query);
  void CloseDataSet(TDataSet& dataSet);

  // The lock that keeps a second import off the database while one runs, taken by the
  // current connection's session: true when taken, false at once when another session
  // holds it. It goes with UnlockImports (on the session that took it, current or set
  // aside by Renew) or with the session.
  bool TryLockImports();
  void UnlockImports();

  // A transaction on the current connection: what runs until Commit or Rollback is kept
  // or undone as a whole.
  void StartTransaction();
  void Commit();
  void Rollback();

  // Runs work whose database errors its caller catches and goes on from. Inside a
  // transaction, a statement of it that fails undoes only the work, never what the
  // transaction did before: PostgreSQL, which would refuse every later statement of the
  // transaction, returns to a savepoint set before the work. The error is raised again.
  template <class Work>
  void RunRecoverable(Work&& work) {
    if (!Connection) {
      work();
      return;
    }
    const auto connection = Connection;
    connection->Savepoint();
    try {
      work();
    } catch (...) {
      try {
        connection->RollbackToSavepoint();
      } catch (const std::exception&) {
        // The work's own error is the one its caller hears of.
      }
      throw;
    }
  }

  const std::string& GetEngine() const { return Engine; }
  const std::shared_ptr<TDBConnection>& GetConnection() const { return Connection; }

  // The folder of the settings file vskSettings.ini (section "ODBC", keys "SQL" and
  // "ORACLE" name the ODBC driver of each engine); /etc unless set. Without a file there,
  // the packaged default is read (SettingsFile).
  void SetSettingsFolder(std::filesystem::path folder) { settingsFolder_ = std::move(folder); }
  // Seconds a login may take before the server counts as not answering: the value given
  // here, else the settings' [ODBC] LoginTimeout, else kDefaultLoginTimeout.
  static constexpr int kDefaultLoginTimeout = 15;
  void SetLoginTimeout(std::optional<int> seconds) { loginTimeout_ = seconds; }
  int LoginTimeout() const;
  const std::filesystem::path& SettingsFolder() const { return settingsFolder_; }

  // What connections made from now on keep and group to save round trips (all on unless
  // a benchmark measures the program without them).
  void SetRoundTripSavings(const TRoundTripSavings& savings) { savings_ = savings; }
  const TRoundTripSavings& RoundTripSavings() const { return savings_; }

  // Statement tracing: wrappers and queries made while a tracer is set report every
  // execution to it.
  void SetStatementTracer(std::shared_ptr<TStatementTracer> tracer) { tracer_ = std::move(tracer); }
  const std::shared_ptr<TStatementTracer>& StatementTracer() const { return tracer_; }

private:
  TDBManager();
  bool IsSqlServer() const { return EngineKindOf(Engine) == TEngineKind::SqlServer; }
  std::unique_ptr<TQuery> CreateQueryOn(const std::shared_ptr<TDBConnection>& connection);
  std::unique_ptr<TQuery> CreateQueryOn(const std::shared_ptr<TDBConnection>& connection,
                                        const TProductStatement& statement);
  std::unique_ptr<TQuery> ImportLockQuery(const std::shared_ptr<TDBConnection>& connection, bool take);

  std::string Engine;
  std::string Language;
  std::shared_ptr<TDBConnection> Connection;
  // The session that holds the import lock, when one does.
  std::shared_ptr<TDBConnection> lockHolder_;
  std::filesystem::path settingsFolder_ = "/etc";
  std::optional<int> loginTimeout_;
  std::shared_ptr<TStatementTracer> tracer_;
  TRoundTripSavings savings_;
};

}  // namespace quorvix

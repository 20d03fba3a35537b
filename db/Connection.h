#pragma once

#include <map>
#include <memory>
#include <string>

#include "db/Dialect.h"

namespace quorvix {

class DatabaseError;
struct TProcDescription;

// What the driver says of itself and of the database that answered (SQLGetInfo); a text
// the driver does not give is empty.
struct TServerInfo {
  std::string dbmsName;
  std::string dbmsVersion;
  std::string driverName;
  std::string driverVersion;
};

// What the program keeps and groups to save round trips to the database. All on is how
// the program runs; the import benchmark turns them off to measure, side by side, the
// way every statement went before.
struct TRoundTripSavings {
  bool describeOnce = true;            // a procedure is described once per connection
  bool prepareOnce = true;             // a statement text is prepared once per connection
  bool autocommit = true;              // PostgreSQL: a statement runs in autocommit, not in a
                                       // transaction of its own
  bool rowTransactions = true;         // an import row's statements run in one transaction
  bool runCache = true;                // an import run reads a name or an id once
  bool savepointWithStatement = true;  // PostgreSQL: a savepoint goes out with the
                                       // statement it guards, not in a trip of its own
  bool beginWithStatement = true;      // PostgreSQL: a transaction's BEGIN goes out with
                                       // its first statement
  bool writesWithCommit = true;        // PostgreSQL: an import row's closing writes go
                                       // with its COMMIT, in one message
};

// One database connection over ODBC: an SQL Server connection (engine SqlServer) or an
// Oracle session (engine Oracle). The connect string is one of the two forms that users'
// entries build (see ConnectionStrings.h); it is kept in memory only and never appears in
// an error text. The ODBC driver is named by SetDriverName before Open.
//
// Work is committed after each statement (auto-commit) unless a transaction was
// started.
class TDBConnection {
public:
  explicit TDBConnection(TEngineKind engine);
  ~TDBConnection();
  TDBConnection(const TDBConnection&) = delete;
  TDBConnection& operator=(const TDBConnection&) = delete;

  TEngineKind Engine() const { return engine_; }

  void SetLoginPrompt(bool on) { loginPrompt_ = on; }
  bool LoginPrompt() const { return loginPrompt_; }
  void SetConnectString(std::string text) { connectString_ = std::move(text); }
  void SetAutoCommit(bool on) { autoCommit_ = on; }
  bool AutoCommit() const { return autoCommit_; }
  // Oracle: connect straight to host:port:service rather than through a client alias.
  void SetDirect(bool on) { direct_ = on; }
  bool Direct() const { return direct_; }
  void SetDriverName(std::string name) { driverName_ = std::move(name); }
  const std::string& DriverName() const { return driverName_; }
  // Attributes the settings add to the driver's connection string (WithExtraAttributes).
  void SetExtraAttributes(std::string attributes) { extraAttributes_ = std::move(attributes); }
  // Seconds the driver waits for the server to answer a login.
  void SetLoginTimeout(int seconds) { loginTimeout_ = seconds; }
  int LoginTimeout() const { return loginTimeout_; }
  void SetSavings(const TRoundTripSavings& savings) { savings_ = savings; }
  const TRoundTripSavings& Savings() const { return savings_; }

  // Raises DatabaseError with the driver's text on a failed login.
  void Open();
  // After a statement failed: when the driver says the connection is gone (an SQLSTATE of
  // class 08, or its connection-dead attribute), the connection is never used again and
  // every later use raises at once. Some drivers crash when called on a lost connection.
  void NoteFailure(const DatabaseError& error);
  // Closes the connection; a later Open connects again. Rolls back open work.
  void Close();
  bool Connected() const;

  TDbmsKind Dbms() const { return dbms_; }
  const std::string& DbmsName() const { return dbmsName_; }
  // Asks the driver now; raises DatabaseError without an open connection.
  TServerInfo ServerInfo();

  void StartTransaction();
  // Commits; writes kept back go first, in the same message (see SetDeferring).
  void Commit();
  void Rollback();
  bool InTransaction() const { return inTransaction_; }
  // Inside a transaction on PostgreSQL, where a failed statement spoils the rest of the
  // transaction: marks the point a later RollbackToSavepoint returns to. Elsewhere a
  // failed statement undoes only itself, and both do nothing.
  //
  // The savepoint travels with the next statement (StatementPrefix), in the same round
  // trip; a statement that cannot take it sends it alone first (SendPendingSavepoint). A
  // savepoint that never reached the server has nothing to return to.
  void Savepoint();
  void RollbackToSavepoint();
  // What goes before the next statement's text: a waiting savepoint, or, for a
  // transaction's first statement on PostgreSQL, an empty statement that makes the driver
  // send the statement through its simple protocol, where its BEGIN goes in the same
  // message; otherwise nothing. PrefixSent says the statement carrying it has gone out.
  std::string StatementPrefix() const;
  void PrefixSent();
  void SendPendingSavepoint();

  // Writes whose answers nobody reads (a call's outputs are then left empty) may wait for
  // the transaction's COMMIT and go with it, in one message: PostgreSQL, in a
  // transaction, with the saving on. While deferring, odbc::Run keeps such a statement
  // instead of sending it. A COMMIT whose kept writes fail returns the transaction to
  // where it stood before them and raises DeferredWritesFailed: nothing of them stays,
  // the rest of the transaction does, and the caller may make them again one by one.
  bool CanDefer() const;
  // Whether, in a transaction, writes may wait for its COMMIT (PostgreSQL, with the saving).
  bool TakesWritesWithCommit() const;
  void SetDeferring(bool on) { deferring_ = on && CanDefer(); }
  bool Deferring() const { return deferring_; }
  // One call whose answer is wanted after the COMMIT (the next row's first read) may go in
  // the COMMIT's message, first after its savepoint, inside the transaction. While asking,
  // odbc::Run keeps the call instead of sending it; its answer then answers the same call
  // (the same text and values) made next on this connection (odbc::TakeAnswer), unless
  // another statement went first. A message that fails leaves no answer.
  void SetAsking(bool on) { asking_ = on && CanDefer(); }
  bool Asking() const { return asking_; }
  // Likewise calls may go after the next statement, in its message, when that statement's
  // outputs come back as its row (a call sent with its BEGIN or a savepoint); otherwise
  // they are dropped unsent. Their answers are kept as an asked call's.
  void SetFollowing(bool on) { following_ = on && CanDefer(); }
  bool Following() const { return following_; }

  struct Native;  // the ODBC handles; see db/OdbcConnection.h
  Native& NativeHandles();

  // Called after each statement's execution (odbc::Run): commits (or, after a failure,
  // rolls back) the statement's work when the layer commits for the driver.
  void StatementDone(bool succeeded);

  // The descriptions of the procedures called on this connection, by the name the caller
  // gave; forgotten when the connection closes or opens again.
  std::shared_ptr<const TProcDescription> KnownDescription(const std::string& procName) const;
  void KeepDescription(const std::string& procName, std::shared_ptr<const TProcDescription> description);

private:
  void SetDriverAutoCommit(bool on);
  void EndTransaction();
  bool SavepointsNeeded() const;
  void ExecuteDirect(const char* sql);
  void CommitWithDeferred();

  TEngineKind engine_;
  bool loginPrompt_ = true;
  bool autoCommit_ = true;
  bool direct_ = false;
  bool inTransaction_ = false;
  bool savepointPending_ = false;  // set by Savepoint, not yet sent
  bool beginPending_ = false;      // a transaction whose BEGIN the driver has not sent
  bool deferring_ = false;
  bool asking_ = false;
  bool following_ = false;
  bool broken_ = false;
  TRoundTripSavings savings_;
  std::map<std::string, std::shared_ptr<const TProcDescription>> descriptions_;
  std::string connectString_;
  std::string driverName_;
  std::string extraAttributes_;
  int loginTimeout_ = 15;
  TDbmsKind dbms_ = TDbmsKind::Unknown;
  std::string dbmsName_;
  std::unique_ptr<Native> native_;
};

}  // namespace quorvix

#include "db/Connection.h"

#include <utility>

#include "db/ConnectionMessages.h"
#include "db/ConnectionStrings.h"
#include "db/OdbcConnection.h"

namespace quorvix {
namespace {

std::string InfoText(const odbc::Handle& dbc, SQLUSMALLINT info) {
  SQLWCHAR text[256] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(dbc.Get(), info, text, sizeof text, &length))) return {};
  return odbc::ToUtf8(text, std::min<std::size_t>(static_cast<std::size_t>(length) / sizeof(SQLWCHAR), 255));
}

}  // namespace

TDBConnection::TDBConnection(TEngineKind engine) : engine_(engine) {}

TDBConnection::~TDBConnection() {
  try {
    Close();
  } catch (...) {
    // Nothing can be reported from here; the handles are freed all the same.
  }
}

TDBConnection::Native& TDBConnection::NativeHandles() {
  if (broken_) throw DatabaseError(kConnectionLost);
  if (!native_ || !native_->open) throw DatabaseError(kNotConnected);
  return *native_;
}

void TDBConnection::NoteFailure(const DatabaseError& error) {
  if (broken_ || !native_ || !native_->open) return;
  SQLUINTEGER dead = SQL_CD_FALSE;
  const bool asked =
      SQL_SUCCEEDED(SQLGetConnectAttrW(native_->dbc.Get(), SQL_ATTR_CONNECTION_DEAD, &dead, SQL_IS_UINTEGER, nullptr));
  if (error.SqlState().rfind("08", 0) == 0 || (asked && dead == SQL_CD_TRUE)) broken_ = true;
}

bool TDBConnection::Connected() const { return native_ && native_->open && !broken_; }

void TDBConnection::Open() {
  if (Connected()) return;
  const auto login = DriverLogin(engine_, connectString_, direct_, driverName_);
  std::vector<std::string> secrets{login.password};
  const std::string odbcText = WithExtraAttributes(login.text, extraAttributes_);
  // A very short password would blank out ordinary words; drivers do not echo it anyway.
  if (secrets.front().size() < 3) secrets.clear();
  secrets.push_back(connectString_);
  secrets.push_back(odbcText);

  broken_ = false;
  auto native = std::make_unique<Native>();
  native->env = odbc::NewEnvironment();
  native->dbc = odbc::Handle(SQL_HANDLE_DBC, native->env.Get());
  SQLSetConnectAttrW(native->dbc.Get(), SQL_ATTR_LOGIN_TIMEOUT,
                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeout_)), 0);

  std::u16string wide = odbc::ToUtf16(odbcText);
  // The login prompt is never shown: the connection string is all there is.
  odbc::Check(SQLDriverConnectW(native->dbc.Get(), nullptr, odbc::WideArg(wide), static_cast<SQLSMALLINT>(wide.size()),
                                nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
              SQL_HANDLE_DBC, native->dbc.Get(), "SQLDriverConnect", secrets);
  std::fill(wide.begin(), wide.end(), u'\0');
  native->open = true;
  native_ = std::move(native);

  dbmsName_ = InfoText(native_->dbc, SQL_DBMS_NAME);
  dbms_ = DbmsKindOf(dbmsName_);
  native_->searchEscape = InfoText(native_->dbc, SQL_SEARCH_PATTERN_ESCAPE);
  native_->layerCommits = DialectOf(dbms_).sharesRoundTrips && !savings_.autocommit;
  inTransaction_ = false;
  savepointPending_ = false;
  beginPending_ = false;
  descriptions_.clear();
  SetDriverAutoCommit(native_->layerCommits ? false : autoCommit_);
}

TServerInfo TDBConnection::ServerInfo() {
  const auto& dbc = NativeHandles().dbc;
  return {InfoText(dbc, SQL_DBMS_NAME), InfoText(dbc, SQL_DBMS_VER), InfoText(dbc, SQL_DRIVER_NAME),
          InfoText(dbc, SQL_DRIVER_VER)};
}

void TDBConnection::SetDriverAutoCommit(bool on) {
  auto& native = NativeHandles();
  odbc::Check(SQLSetConnectAttrW(native.dbc.Get(), SQL_ATTR_AUTOCOMMIT,
                                 reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0),
              native.dbc, "SQLSetConnectAttr");
}

void TDBConnection::Close() {
  if (!native_) return;
  auto native = std::move(native_);
  native->prepared.clear();
  native->deferred.clear();
  native->asked.reset();
  native->answered.clear();
  native->followers.clear();
  deferring_ = false;
  asking_ = false;
  following_ = false;
  if (native->open) {
    // A lost connection has nothing left to roll back, and its driver is best left alone.
    if ((native->layerCommits || inTransaction_) && !broken_) {
      SQLEndTran(SQL_HANDLE_DBC, native->dbc.Get(), SQL_ROLLBACK);
    }
    SQLDisconnect(native->dbc.Get());
  }
  inTransaction_ = false;
  savepointPending_ = false;
  beginPending_ = false;
  broken_ = false;
  descriptions_.clear();
}

void TDBConnection::StartTransaction() {
  auto& native = NativeHandles();
  if (inTransaction_) throw DatabaseError("Ya hay una transacción en curso");
  if (!native.layerCommits) SetDriverAutoCommit(false);
  inTransaction_ = true;
  savepointPending_ = false;
  // The driver sends BEGIN before the transaction's first statement, in a round trip
  // of its own unless that statement goes through its simple protocol.
  beginPending_ = !native.layerCommits && DialectOf(dbms_).sharesRoundTrips && savings_.beginWithStatement;
}

void TDBConnection::Commit() {
  auto& native = NativeHandles();
  if (!native.deferred.empty() || native.asked) {
    CommitWithDeferred();
    return;
  }
  try {
    odbc::Check(SQLEndTran(SQL_HANDLE_DBC, native.dbc.Get(), SQL_COMMIT), native.dbc, "SQLEndTran");
  } catch (const DatabaseError&) {
    // Nothing of the transaction stays half done, and the connection can start another.
    SQLEndTran(SQL_HANDLE_DBC, native.dbc.Get(), SQL_ROLLBACK);
    try {
      EndTransaction();
    } catch (const DatabaseError&) {
      // The commit's error is the one the caller hears of.
    }
    throw;
  }
  EndTransaction();
}

bool TDBConnection::CanDefer() const { return TakesWritesWithCommit() && SavepointsNeeded(); }

bool TDBConnection::TakesWritesWithCommit() const {
  return savings_.writesWithCommit && DialectOf(dbms_).sharesRoundTrips && Connected() && !native_->layerCommits;
}

void TDBConnection::CommitWithDeferred() {
  auto& native = NativeHandles();
  deferring_ = false;
  asking_ = false;
  std::vector<odbc::KeptStatement> deferred = std::exchange(native.deferred, {});
  std::optional<odbc::KeptStatement> asked = std::exchange(native.asked, std::nullopt);
  try {
    // The savepoint lets the transaction return to where it stood when one of the writes
    // fails (the rest of the text is then not run).
    odbc::RunBatch(*this, std::string(kBatchSavepoint) + ";", asked ? &*asked : nullptr, deferred, kCommitStatement);
  } catch (const DatabaseError& error) {
    bool kept = false;
    if (Connected()) {
      try {
        ExecuteDirect(kBackToBatch);
        kept = true;
      } catch (const DatabaseError&) {
        // The transaction cannot be kept.
      }
    }
    if (kept) throw DeferredWritesFailed(error.what(), error.Records());
    // It ends here, undone, with the writes' own error.
    if (Connected()) SQLEndTran(SQL_HANDLE_DBC, native.dbc.Get(), SQL_ROLLBACK);
    try {
      EndTransaction();
    } catch (const DatabaseError&) {
      // The writes' error is the one the caller hears of.
    }
    throw;
  }
  // The driver saw the COMMIT go by; this ends its transaction without a message.
  odbc::Check(SQLEndTran(SQL_HANDLE_DBC, native.dbc.Get(), SQL_COMMIT), native.dbc, "SQLEndTran");
  EndTransaction();
  if (asked) native.answered.push_back(std::move(*asked));
}

void TDBConnection::Rollback() {
  auto& native = NativeHandles();
  const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, native.dbc.Get(), SQL_ROLLBACK);
  EndTransaction();
  odbc::Check(rc, native.dbc, "SQLEndTran");
}

void TDBConnection::EndTransaction() {
  inTransaction_ = false;
  deferring_ = false;
  asking_ = false;
  following_ = false;
  native_->deferred.clear();
  native_->asked.reset();
  native_->followers.clear();
  savepointPending_ = false;
  beginPending_ = false;
  if (!native_->layerCommits) SetDriverAutoCommit(autoCommit_);
}

bool TDBConnection::SavepointsNeeded() const {
  return inTransaction_ && DialectOf(dbms_).spoilsTransactionOnError && Connected();
}

void TDBConnection::Savepoint() {
  if (!SavepointsNeeded()) return;
  if (savings_.savepointWithStatement) {
    savepointPending_ = true;
  } else {
    ExecuteDirect(kRecoverableSavepoint);
  }
}

void TDBConnection::RollbackToSavepoint() {
  if (std::exchange(savepointPending_, false)) return;
  if (SavepointsNeeded()) ExecuteDirect(kBackToRecoverable);
}

std::string TDBConnection::StatementPrefix() const {
  if (savepointPending_ && SavepointsNeeded()) return kRecoverableSavepoint + std::string(";");
  if (beginPending_ && SavepointsNeeded()) return kEmptyStatement;
  return {};
}

void TDBConnection::PrefixSent() {
  savepointPending_ = false;
  beginPending_ = false;
}

void TDBConnection::SendPendingSavepoint() {
  if (!savepointPending_ || !SavepointsNeeded()) return;
  // The driver sends a waiting BEGIN in the same message.
  ExecuteDirect(kRecoverableSavepoint);
  PrefixSent();
}

void TDBConnection::ExecuteDirect(const char* sql) {
  odbc::Handle stmt(SQL_HANDLE_STMT, NativeHandles().dbc.Get());
  std::u16string text = odbc::ToUtf16(sql);
  odbc::Check(SQLExecDirectW(stmt.Get(), odbc::WideArg(text), static_cast<SQLINTEGER>(text.size())), stmt,
              "SQLExecDirect");
}

void TDBConnection::StatementDone(bool succeeded) {
  if (!Connected() || !native_->layerCommits || inTransaction_) return;
  if (succeeded) {
    odbc::Check(SQLEndTran(SQL_HANDLE_DBC, native_->dbc.Get(), SQL_COMMIT), native_->dbc, "SQLEndTran");
  } else {
    SQLEndTran(SQL_HANDLE_DBC, native_->dbc.Get(), SQL_ROLLBACK);
  }
}

std::shared_ptr<const TProcDescription> TDBConnection::KnownDescription(const std::string& procName) const {
  const auto found = descriptions_.find(procName);
  return found == descriptions_.end() ? nullptr : found->second;
}

void TDBConnection::KeepDescription(const std::string& procName, std::shared_ptr<const TProcDescription> description) {
  if (savings_.describeOnce && Connected()) descriptions_[procName] = std::move(description);
}

}  // namespace quorvix

#pragma once

#include <memory>
#include <optional>

#include "db/DBManagerClass.h"
#include "db/TransactionGuard.h"

namespace quorvix {

// One workbook row's database work as one transaction on the current connection: started
// by Begin, undone on destruction unless committed first. Switched off, it does nothing
// and every statement commits on its own.
class TRowTransaction {
public:
  explicit TRowTransaction(bool enabled) : enabled_(enabled) {}

  void Begin() {
    if (enabled_ && !transaction_) transaction_.emplace(TDBManager::Instance().GetConnection());
  }
  void Commit() {
    if (transaction_) transaction_->Commit();
  }
  // Raises what the rollback raises, where the destructor keeps quiet.
  void Rollback() {
    if (transaction_) transaction_->Rollback();
  }
  // Whether writes made while a TKeptForCommit lives wait for the COMMIT.
  bool KeepsWritesForCommit() const {
    const auto& connection = TDBManager::Instance().GetConnection();
    return transaction_ && connection && connection->CanDefer();
  }

private:
  bool enabled_;
  std::optional<TTransactionGuard> transaction_;
};

// While it lives, the current connection keeps the writes it is given for the COMMIT (see
// TDBConnection::SetDeferring).
class TKeptForCommit {
public:
  TKeptForCommit() : connection_(TDBManager::Instance().GetConnection()) { connection_->SetDeferring(true); }
  ~TKeptForCommit() { connection_->SetDeferring(false); }
  TKeptForCommit(const TKeptForCommit&) = delete;
  TKeptForCommit& operator=(const TKeptForCommit&) = delete;

private:
  std::shared_ptr<TDBConnection> connection_;
};

// While it lives, statements go out at once even where writes wait for the COMMIT: for a
// read whose answer is needed now and that no waiting write can change.
class TSentAtOnce {
public:
  TSentAtOnce() : connection_(TDBManager::Instance().GetConnection()) {
    if (connection_) {
      was_ = connection_->Deferring();
      connection_->SetDeferring(false);
    }
  }
  ~TSentAtOnce() {
    if (connection_) connection_->SetDeferring(was_);
  }
  TSentAtOnce(const TSentAtOnce&) = delete;
  TSentAtOnce& operator=(const TSentAtOnce&) = delete;

private:
  std::shared_ptr<TDBConnection> connection_;
  bool was_ = false;
};

// While it lives, the one call made on the current connection goes in the COMMIT's
// message for its answer (see TDBConnection::SetAsking).
class TAskedWithCommit {
public:
  TAskedWithCommit() : connection_(TDBManager::Instance().GetConnection()) { connection_->SetAsking(true); }
  ~TAskedWithCommit() { connection_->SetAsking(false); }
  TAskedWithCommit(const TAskedWithCommit&) = delete;
  TAskedWithCommit& operator=(const TAskedWithCommit&) = delete;

private:
  std::shared_ptr<TDBConnection> connection_;
};

}  // namespace quorvix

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
  // Whether writes made while a TWithStatement keeps them wait for the COMMIT.
  bool KeepsWritesForCommit() const {
    const auto& connection = TDBManager::Instance().GetConnection();
    return transaction_ && connection && connection->CanDefer();
  }

private:
  bool enabled_;
  std::optional<TTransactionGuard> transaction_;
};

// While it lives, what is made on the current connection goes with another statement:
// the writes it is given with the transaction's COMMIT (Keep, see TDBConnection::
// SetDeferring), or the one call made, for its answer, with the COMMIT (Ask, see
// TDBConnection::SetAsking) or after the next statement (Follow, see TDBConnection::
// SetFollowing).
class TWithStatement {
public:
  enum class Mode { Keep, Ask, Follow };
  explicit TWithStatement(Mode mode) : mode_(mode), connection_(TDBManager::Instance().GetConnection()) { Set(true); }
  ~TWithStatement() { Set(false); }
  TWithStatement(const TWithStatement&) = delete;
  TWithStatement& operator=(const TWithStatement&) = delete;

private:
  void Set(bool on) {
    switch (mode_) {
      case Mode::Keep:
        connection_->SetDeferring(on);
        break;
      case Mode::Ask:
        connection_->SetAsking(on);
        break;
      case Mode::Follow:
        connection_->SetFollowing(on);
        break;
    }
  }

  Mode mode_;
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

}  // namespace quorvix

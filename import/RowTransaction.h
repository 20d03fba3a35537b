#pragma once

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

private:
  bool enabled_;
  std::optional<TTransactionGuard> transaction_;
};

}  // namespace quorvix

#pragma once

#include <memory>

#include "db/Connection.h"

namespace quorvix {

// A transaction on one connection whose work is kept only when committed: the guard
// starts it, Commit keeps the work, and a guard that ends without Commit or Rollback
// undoes it, so an error on its way out leaves nothing half done.
class TTransactionGuard {
public:
  // Raises DatabaseError without a connection or when the transaction cannot start.
  explicit TTransactionGuard(std::shared_ptr<TDBConnection> connection);
  ~TTransactionGuard();
  TTransactionGuard(const TTransactionGuard&) = delete;
  TTransactionGuard& operator=(const TTransactionGuard&) = delete;

  // Both end the transaction even when they raise: a commit that fails has been rolled
  // back by the connection. Except when only the writes kept for the COMMIT failed
  // (DeferredWritesFailed): the transaction is then open as it stood before them, and
  // still the guard's.
  void Commit();
  void Rollback();

private:
  std::shared_ptr<TDBConnection> connection_;  // none once the transaction has ended
};

}  // namespace quorvix

#include "db/TransactionGuard.h"

#include <utility>

#include "Tools/Errors.h"
#include "db/ConnectionMessages.h"

namespace quorvix {

TTransactionGuard::TTransactionGuard(std::shared_ptr<TDBConnection> connection) {
  if (!connection) throw DatabaseError(kNotConnected);
  connection->StartTransaction();
  connection_ = std::move(connection);
}

TTransactionGuard::~TTransactionGuard() {
  try {
    Rollback();
  } catch (...) {
    // Nothing may leave a destructor; a connection that cannot roll back has lost the
    // work anyway.
  }
}

void TTransactionGuard::Commit() {
  if (!connection_) return;
  try {
    connection_->Commit();
  } catch (const DeferredWritesFailed&) {
    throw;
  } catch (...) {
    connection_ = nullptr;
    throw;
  }
  connection_ = nullptr;
}

void TTransactionGuard::Rollback() {
  if (const auto connection = std::exchange(connection_, nullptr)) connection->Rollback();
}

}  // namespace quorvix

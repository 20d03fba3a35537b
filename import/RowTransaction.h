#pragma once

#include "db/DBManagerClass.h"
#include "db/DatabaseError.h"

namespace quorvix {

// One workbook row's database work as one transaction on the current connection: started
// by Begin, undone on destruction unless committed first. Switched off, it does nothing
// and every statement commits on its own.
class TRowTransaction {
public:
  explicit TRowTransaction(bool enabled) : enabled_(enabled) {}
  ~TRowTransaction() {
    try {
      Rollback();
    } catch (const DatabaseError&) {
      // A connection that cannot roll back has lost the work anyway.
    }
  }
  TRowTransaction(const TRowTransaction&) = delete;
  TRowTransaction& operator=(const TRowTransaction&) = delete;

  void Begin() {
    if (!enabled_ || open_) return;
    TDBManager::Instance().StartTransaction();
    open_ = true;
  }
  void Commit() {
    if (!open_) return;
    open_ = false;
    TDBManager::Instance().Commit();
  }
  void Rollback() {
    if (!open_) return;
    open_ = false;
    TDBManager::Instance().Rollback();
  }

private:
  bool enabled_;
  bool open_ = false;
};

}  // namespace quorvix

#pragma once

// What both stored-procedure wrappers do alike.

#include <memory>
#include <string>
#include <utility>

#include "db/Params.h"
#include "db/StoredProcComponent.h"
#include "db/TransactionGuard.h"

namespace quorvix::wrapper {

// The inner component of a wrapper: the procedure on the connection, every row fetched.
inline std::unique_ptr<TStoredProcComponent> NewComponent(TEngineKind kind, const std::string& procName,
                                                          std::shared_ptr<TDBConnection> connection,
                                                          std::shared_ptr<TStatementTracer> tracer) {
  auto component = std::make_unique<TStoredProcComponent>(kind);
  component->SetDebug(std::move(tracer));
  component->SetConnection(std::move(connection));
  component->SetStoredProcName(procName);
  component->SetFetchAll(true);
  return component;
}

// Clears the list and appends one entry per parameter of the component: data type,
// value, name. No direction is copied.
inline void Refill(const TStoredProcComponent& component, TParams& list) {
  list.Clear();
  for (const auto& param : component.Params()) {
    list.CreateParam(param.DataType(), param.Name()).SetValue(param.Value());
  }
}

// Runs the procedure in a transaction on the component's connection: committed on
// success; on any failure of the run or the commit, rolled back and not raised.
inline void ExecuteInTransaction(TStoredProcComponent& component) {
  auto connection = component.Connection();
  if (!connection) throw DatabaseError("El procedimiento almacenado " + component.StoredProcName() + " no tiene conexión con la base de datos");
  TTransactionGuard transaction(std::move(connection));
  try {
    component.ExecProc();
    transaction.Commit();
  } catch (...) {
    // The failure stays unreported: the caller judges the outcome by the outputs.
  }
}

}  // namespace quorvix::wrapper

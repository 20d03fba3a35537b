#include "db/MyOracleStoredProc.h"

#include "Tools/Errors.h"

namespace quorvix {

TMyOracleStoredProc::TMyOracleStoredProc(const std::string& procName, std::shared_ptr<TDBConnection> connection,
                                         std::shared_ptr<TStatementTracer> tracer)
    : TMyStoredProc(TEngineKind::Oracle, procName, std::move(connection), std::move(tracer)) {
  LoadAllParams();
}

void TMyOracleStoredProc::retrieveParams() { Component().Open(); }

void TMyOracleStoredProc::PrepareComponent() {
  try {
    Component().Prepare();
  } catch (const DatabaseError&) {
    // An undescribed procedure leaves the list empty; the first lookup says so.
  }
}

void TMyOracleStoredProc::CopyValue(const TParam& entry, TParam& inner) {
  const bool largeText = inner.DataType() == TFieldType::ftMemo;
  // The caller's type goes out, except into a character large object.
  if (!largeText) inner.SetDataType(entry.DataType());
  if (entry.IsNull()) {
    inner.Clear();
  } else if (largeText) {
    inner.SetValue(TValue(entry.Value().AsString()));
  } else {
    inner.SetValue(entry.Value());
  }
}

TDataSet& TMyOracleStoredProc::Clone(TDataSet& dataSet) {
  if (dataSet.CanModify()) return dataSet;
  auto copy = std::make_unique<TDataSet>();
  copy->CopyFrom(dataSet);
  copies_.push_back(std::move(copy));
  return *copies_.back();
}

TDataSet& TMyOracleStoredProc::LoadWithOutPrepare(const std::string& procName,
                                                  std::shared_ptr<TDBConnection> connection) {
  // The previous component stays alive with the wrapper: rows taken from it stay valid.
  replaced_.push_back(ReplaceComponent(procName, std::move(connection)));
  Component().Prepare();
  return Component();
}

void TMyOracleStoredProc::Close() {
  TMyStoredProc::Close();
  Component().UnPrepare();
}

}  // namespace quorvix

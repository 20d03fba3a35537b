#include "db/MySqlStoredProc.h"

#include "db/DatabaseError.h"
#include "db/WrapperSupport.h"

namespace quorvix {

TMySqlStoredProc::TMySqlStoredProc(const std::string& procName,
                                   std::shared_ptr<TDBConnection> connection)
    : TMySqlStoredProc(procName, std::move(connection), nullptr) {}

TMySqlStoredProc::TMySqlStoredProc(const std::string& procName,
                                   std::shared_ptr<TDBConnection> connection,
                                   std::shared_ptr<TStatementTracer> tracer)
    : msStoredProc(wrapper::NewComponent(TEngineKind::SqlServer, procName, std::move(connection),
                                         std::move(tracer))),
      stlParams(std::make_unique<TParams>()) {
  LoadAllParams();
}

TMySqlStoredProc::~TMySqlStoredProc() {
  stlParams.reset();
  msStoredProc->Close();
}

void TMySqlStoredProc::retrieveParams() {}

void TMySqlStoredProc::LoadAllParams() {
  msStoredProc->Prepare();
  LoadParamsReturn();
}

void TMySqlStoredProc::LoadParamsReturn() { wrapper::Refill(*msStoredProc, *stlParams); }

void TMySqlStoredProc::setParams(TParams& params) {
  msStoredProc->Prepare();
  for (const auto& entry : params) {
    TParam& inner = msStoredProc->Params().ParamByName(entry.Name());
    // The procedure's own type stays; the value is converted to it when sent.
    if (entry.IsNull()) {
      inner.Clear();
    } else {
      inner.SetValue(entry.Value());
    }
  }
}

void TMySqlStoredProc::executeProc() {
  setParams(*stlParams);
  msStoredProc->ExecProc();
  LoadParamsReturn();
}

void TMySqlStoredProc::executeProcTransaction() {
  setParams(*stlParams);
  wrapper::ExecuteInTransaction(*msStoredProc);
  LoadParamsReturn();
}

std::string TMySqlStoredProc::getParamValue(std::string_view name) {
  return msStoredProc->Params().ParamByName(name).AsString();
}

TDataSet& TMySqlStoredProc::OpenProc() {
  TDataSet& rows = OpenProcWidthOutClone();
  rows.SetLocalUpdate(true);
  return rows;
}

TDataSet& TMySqlStoredProc::OpenProcWidthOutClone() {
  setParams(*stlParams);
  msStoredProc->Open();
  LoadParamsReturn();
  return *msStoredProc;
}

TDataSet& TMySqlStoredProc::Clone(TDataSet&) {
  throw ProgrammingError("Clone no está disponible en el procedimiento almacenado de SQL Server");
}

TDataSet& TMySqlStoredProc::LoadWithOutPrepare(const std::string&, std::shared_ptr<TDBConnection>) {
  throw ProgrammingError("LoadWithOutPrepare no está disponible en el procedimiento almacenado de SQL Server");
}

void TMySqlStoredProc::Close() { msStoredProc->Close(); }

}  // namespace quorvix

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/Params.h"
#include "db/StatementTrace.h"
#include "db/StoredProcComponent.h"

namespace quorvix {

// The stored-procedure wrapper: one engine-neutral parameter list (GetParams), filled
// from the database's description of the procedure, copied into the engine's component
// before each run and rebuilt from it after each successful run, so that outputs are
// read from the same list by name. Entries taken from the list before a run are gone
// after it: look them up again.
//
// Usual life: set inputs on GetParams(); executeProc() (or OpenProc() for rows); read
// outputs from GetParams() (and the rows of the returned data set); destroy the wrapper,
// which also destroys the data set.
//
// The engines differ only in how they treat a procedure the database cannot describe,
// how a value goes into the component, and what the Oracle-only calls do.
class TMyStoredProc {
public:
  TMyStoredProc(const TMyStoredProc&) = delete;
  TMyStoredProc& operator=(const TMyStoredProc&) = delete;
  virtual ~TMyStoredProc();

  virtual void retrieveParams() = 0;
  void executeProc();
  // Runs in a transaction that is committed on success and rolled back on any failure;
  // a failure is not raised. The list is rebuilt either way.
  void executeProcTransaction();
  void setParams(TParams& params);
  std::string getParamValue(std::string_view name);
  void LoadAllParams();
  TParams& GetParams() { return params_; }
  // Runs the procedure and returns its result set, owned by the wrapper and valid until
  // Close or the wrapper's end. A second call without Close returns the first result.
  TDataSet& OpenProc();
  TDataSet& OpenProcWidthOutClone();
  // Oracle only; the SQL Server wrapper raises ProgrammingError.
  virtual TDataSet& Clone(TDataSet& dataSet) = 0;
  virtual TDataSet& LoadWithOutPrepare(const std::string& procName, std::shared_ptr<TDBConnection> connection) = 0;
  virtual void Close();

  void LoadParamsReturn();

protected:
  // The component for the procedure on the connection, every row fetched; the tracer,
  // if any, sees every run's parameters as sent.
  TMyStoredProc(TEngineKind kind, const std::string& procName, std::shared_ptr<TDBConnection> connection,
                std::shared_ptr<TStatementTracer> tracer);

  TStoredProcComponent& Component() { return *component_; }
  // Makes a new component for the procedure the current one and hands back the previous.
  std::unique_ptr<TStoredProcComponent> ReplaceComponent(const std::string& procName,
                                                         std::shared_ptr<TDBConnection> connection);

private:
  // Describes the procedure, as the engine treats a failure to.
  virtual void PrepareComponent() = 0;
  // Puts the caller's entry into the component's parameter of the same name.
  virtual void CopyValue(const TParam& entry, TParam& inner) = 0;

  // Runs the procedure in a transaction on the component's connection: committed on
  // success; on any failure of the run or the commit, rolled back and not raised.
  void ExecuteInTransaction();
  std::unique_ptr<TStoredProcComponent> NewComponent(const std::string& procName,
                                                     std::shared_ptr<TDBConnection> connection) const;

  TEngineKind kind_;
  std::shared_ptr<TStatementTracer> tracer_;
  std::unique_ptr<TStoredProcComponent> component_;
  TParams params_;
};

}  // namespace quorvix

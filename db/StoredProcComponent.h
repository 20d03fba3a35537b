#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/Params.h"
#include "db/Statement.h"
#include "db/StatementTrace.h"

namespace quorvix {

// How the database described one parameter of a procedure.
struct TProcParamDescription {
  std::string name;      // as the database stores it, without a leading "@"
  int direction = 1;     // SQL_PARAM_INPUT, _INPUT_OUTPUT, _OUTPUT or SQL_RETURN_VALUE
  int sqlType = 0;       // the ODBC data type
  std::string typeName;  // the database's own type name (int4, varchar, refcursor, ...)
  long columnSize = 0;
  int decimalDigits = 0;
  TFieldType dataType = TFieldType::ftUnknown;
  bool hidden = false;  // a cursor that only carries a result set

  // Whether a value the caller sets reaches the procedure, and whether the procedure
  // hands one back (an input-output does both).
  bool TakesInput() const;
  bool GivesOutput() const;
};

// A procedure as the database described it and the call built for it; the same for every
// component of that procedure on one connection.
struct TProcDescription {
  std::string schema;  // where the database keeps the procedure, as it names them
  std::string name;
  std::vector<TProcParamDescription> params;
  std::string callText;
  bool typedMarkers = false;  // the call casts every marker to its parameter's type
};

// Finds the procedure on the connection (a name with a dot names its schema too) and
// describes it, as every component does before its first run; null when the database has
// no such procedure. Raises DatabaseError when the database cannot be asked.
std::shared_ptr<const TProcDescription> DescribeProcedure(TDBConnection& connection, const std::string& procName);

// The stored-procedure component: one procedure on one connection, its parameters as the
// database describes them, and the first result set of the last run as its rows.
// Cursor parameters that only carry a result set are kept out of Params.
class TStoredProcComponent : public TDataSet {
public:
  explicit TStoredProcComponent(TEngineKind kind);
  ~TStoredProcComponent() override;

  TEngineKind Kind() const { return kind_; }
  const std::shared_ptr<TDBConnection>& Connection() const { return connection_; }
  void SetConnection(std::shared_ptr<TDBConnection> connection);
  const std::string& StoredProcName() const { return procName_; }
  void SetStoredProcName(std::string name);
  void SetFetchAll(bool on) { fetchAll_ = on; }
  bool FetchAll() const { return fetchAll_; }
  // Statement tracing: the tracer sees each execution's parameters as sent.
  void SetDebug(std::shared_ptr<TStatementTracer> tracer) { tracer_ = std::move(tracer); }

  // Finds the procedure, describes its parameters and builds the call, once per
  // connection: later components of the same procedure take the connection's copy. Every
  // parameter starts unset either way. Raises DatabaseError when the procedure cannot be
  // found or described.
  void Prepare();
  bool Prepared() const { return prepared_; }
  void UnPrepare();

  TParams& Params() { return params_; }
  const TParams& Params() const { return params_; }

  // Runs the procedure; result sets are read and dropped, then outputs read back.
  void ExecProc();
  // Runs the procedure and keeps its first result set as the rows. Does nothing while
  // the component is already open.
  void Open();
  void Close() override;

private:
  std::shared_ptr<const TProcDescription> Describe() const;
  void Run(bool keepRows);
  std::optional<odbc::ResultRows> RunAndFetchCursor(std::vector<odbc::BoundParam>& bound);
  void CopyOutputs(std::vector<odbc::BoundParam>& bound, const std::vector<int>& visibleOf);

  TEngineKind kind_;
  std::shared_ptr<TDBConnection> connection_;
  std::shared_ptr<TStatementTracer> tracer_;
  std::string procName_;
  bool fetchAll_ = false;
  bool prepared_ = false;
  std::shared_ptr<const TProcDescription> description_;
  TParams params_;
};

}  // namespace quorvix

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/Params.h"
#include "db/StatementTrace.h"

namespace quorvix {

// A plain SQL statement with named parameters (":name"). Values are always bound, never
// pasted into the text. A colon inside a quoted literal or a quoted name, and "::", are
// not parameters. A statement that returns rows leaves the query open on them, read whole.
class TQuery : public TDataSet {
public:
  TQuery(TEngineKind kind, std::shared_ptr<TDBConnection> connection, std::shared_ptr<TStatementTracer> tracer = {});
  ~TQuery() override;

  TEngineKind Kind() const { return kind_; }
  const std::shared_ptr<TDBConnection>& Connection() const { return connection_; }
  void SetConnection(std::shared_ptr<TDBConnection> connection);

  void SetFetchAll(bool on) { fetchAll_ = on; }
  bool FetchAll() const { return fetchAll_; }
  void SetAutoCommit(bool on) { autoCommit_ = on; }
  bool AutoCommit() const { return autoCommit_; }
  // Drop the trailing blanks of fixed-width character values.
  void SetTrimFixedChar(bool on) { trimFixedChar_ = on; }
  bool TrimFixedChar() const { return trimFixedChar_; }

  // The statement text, as lines. Changing it rebuilds the parameter list from the
  // names in the text, keeping the values of names that stay.
  void ClearSQL();
  void AddSQL(std::string_view line);
  const std::string& SQLText() const { return sql_; }

  TParams& Params() { return params_; }
  TParam& ParamByName(std::string_view name) { return params_.ParamByName(name); }

  // Runs the statement; rows it returns become the query's content.
  void Execute();
  void Close() override;

  bool Prepared() const { return prepared_; }
  void UnPrepare();

private:
  void SqlChanged();

  TEngineKind kind_;
  std::shared_ptr<TDBConnection> connection_;
  std::shared_ptr<TStatementTracer> tracer_;
  bool fetchAll_ = false;
  bool autoCommit_ = true;
  bool trimFixedChar_ = false;
  bool prepared_ = false;
  std::string sql_;
  TParams params_;
};

// The statement text with every ":name" parameter replaced by "?", and the names in the
// order of their markers. Exposed for tests.
struct TParsedStatement {
  std::string text;
  std::vector<std::string> markerNames;
};
TParsedStatement ParseNamedParameters(std::string_view sql);

}  // namespace quorvix

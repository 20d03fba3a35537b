#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/Sandbox.h"

namespace quorvix::test {

using Value = std::optional<std::string>;

// What one CALL answered: the output parameters by their described (lower-case) name,
// and the first result set, which is the refcursor output the driver read.
struct CallResult {
  std::map<std::string, Value> outputs;
  bool hasCursor = false;     // the procedure has a refcursor output
  bool cursorOpened = false;  // and the driver read rows from it
  int resultSets = 0;
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;

  // o_err_cod; a null code reads as 0, the way the program reads it.
  int Code() const;
  std::string Message() const;
  // An output parameter by name (any case); fails when the procedure has no such output.
  Value Out(const std::string& name) const;
  int OutInt(const std::string& name) const;
  // A cell by row and column name (exact spelling); fails when the column is missing.
  Value Cell(std::size_t row, const std::string& column) const;
  // One column of every row, nulls as "".
  std::vector<std::string> ColumnValues(const std::string& column) const;
};

// Calls the sandbox's procedures through the real psqlODBC driver the way the database
// layer does: the parameters come from SQLProcedureColumns, every one is bound (those not
// given as null, output ones input-output), values travel as wide text, the statement is
// CALL in a transaction of its own, and every result set is read before the outputs.
// Names match without regard to case; an unknown one is an error.
class OdbcCaller {
public:
  explicit OdbcCaller(const FreshDatabase& db);
  ~OdbcCaller();
  OdbcCaller(const OdbcCaller&) = delete;
  OdbcCaller& operator=(const OdbcCaller&) = delete;

  struct Parameter {
    std::string name;
    int kind;              // SQL_PARAM_INPUT, SQL_PARAM_INPUT_OUTPUT, ...
    int dataType;          // SQL data type
    std::string typeName;  // the database's name of the type
  };
  // The declared parameters of a procedure, in order; empty when there is no such
  // procedure.
  std::vector<Parameter> Describe(const std::string& procedure);

  // Throws std::runtime_error with the driver's diagnostics when the call fails.
  CallResult Call(const std::string& procedure, const std::vector<std::pair<std::string, Value>>& inputs);

  // Runs a plain statement with its parameters bound as wide text (SQL_WVARCHAR), the way
  // the program binds outside values; returns the rows of its result, if any.
  std::vector<std::vector<Value>> Query(const std::string& sql, const std::vector<Value>& parameters);

private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

}  // namespace quorvix::test

#pragma once

// Running one SQL statement over ODBC: binding parameters from values, reading every
// result set whole, then the output parameters.

#include <optional>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/Value.h"

namespace quorvix::odbc {

struct BoundParam {
  std::string name;          // for messages only
  bool output = false;       // bound input-output
  bool returnValue = false;  // the procedure's return value (output only)
  TFieldType dataType = TFieldType::ftUnknown;
  TValue value;  // what is sent
  // The parameter as the database described it; 0 takes the defaults of dataType.
  int sqlType = 0;
  long columnSize = 0;
  int decimalDigits = 0;
  TValue returned;  // output value after the run
};

struct ResultRows {
  std::vector<TFieldDef> fields;
  std::vector<std::vector<TValue>> rows;
};

struct RunOptions {
  bool keepRows = true;        // keep the first result set
  bool trimFixedChar = false;  // drop trailing blanks of fixed-width character columns
  bool prepareOnce = true;     // a text that comes again: keep it prepared on the connection
  // The text casts every marker to its type, so that the driver may send it with its
  // values written in (its simple protocol) together with what the connection has
  // waiting to go first: a savepoint, or the transaction's BEGIN (TDBConnection::
  // StatementPrefix). Otherwise a waiting savepoint goes alone, before the statement.
  bool typedMarkers = false;
  // Nothing is read from the statement's answer: while the connection defers
  // (TDBConnection::SetDeferring), it is kept for the COMMIT instead of sent.
  bool deferrable = false;
};

// Runs the statement on the connection, then tells the connection how it ended
// (TDBConnection::StatementDone). Raises DatabaseError with the driver's text, or
// ValueConversionError when a value does not fit its parameter's type.
std::optional<ResultRows> Run(TDBConnection& connection, const std::string& sql, std::vector<BoundParam>& params,
                              const RunOptions& options);

// Sends the statements as one text in one message (the driver's simple protocol), each
// with its values, the last one followed by what comes after (such as COMMIT); every
// answer is read and dropped. Raises the error of the first statement that fails.
struct KeptStatement {
  std::string sql;
  std::string text;  // sql with what went before it on the connection (a savepoint)
  std::vector<BoundParam> params;
};
//
// An asked statement goes first, its outputs read from its row into its params.
void RunBatch(TDBConnection& connection, const std::string& before, KeptStatement* asked,
              std::vector<KeptStatement>& statements, const std::string& after);

// A call answered by the COMMIT's message (TDBConnection::SetAsking): when the connection
// holds the answer to this very call (the same text and values), its outputs go into the
// params and it need not be sent. True when answered.
bool TakeAnswer(TDBConnection& connection, const std::string& sql, std::vector<BoundParam>& params);

// The largest text an output parameter can bring back, in characters.
constexpr long kMaxOutputTextChars = 1L << 20;

}  // namespace quorvix::odbc

namespace quorvix::odbc {

class Handle;

// The field type for values of an ODBC SQL type. Exact numerics that may not fit a 64-bit
// integer (a fraction, over 18 digits, an unknown precision) take withFraction: result
// columns keep them as BCD, procedure parameters take float. Types not named here take
// otherwise.
TFieldType FieldTypeOf(int sqlType, long long size, int digits, TFieldType withFraction, TFieldType otherwise);

// Catalog results (SQLProcedures, SQLProcedureColumns): one column of the current row.
std::string ColumnText(const Handle& stmt, unsigned short column);  // "" for null
std::optional<long long> ColumnInteger(const Handle& stmt, unsigned short column);

}  // namespace quorvix::odbc

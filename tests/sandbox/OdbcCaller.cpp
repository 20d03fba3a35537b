/*
 * Runs stored procedures and plain queries on a sandbox database over ODBC and returns what comes
 * back as optional text, where an empty optional is a database null. A call asks the driver for
 * the procedure's parameters, places the inputs by name, binds everything as wide text, executes,
 * drains the result sets and then collects the outputs. All work shares one connection with
 * auto-commit off, so describing, calling and querying each end their own transaction. Callers
 * read a finished call through the accessors of CallResult, which need no connection.
 */
#include "sandbox/OdbcCaller.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "Tools/TextCodec.h"
#include "db/DriverLogs.h"

namespace quorvix::test {
namespace {

// tolower is undefined for negative values, so the bytes of non-ASCII letters go through unsigned
// char first.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The terminator lets callers pass SQL_NTS as the length, and it keeps the buffer from being empty
// even for an empty text. The size of the result includes it.
std::vector<SQLWCHAR> Wide(const std::string& text) {
  const std::u16string wide = Utf8ToUtf16(text, MalformedUtf8::ReplaceSequence);
  std::vector<SQLWCHAR> out(wide.begin(), wide.end());
  out.push_back(0);
  return out;
}

std::string Narrow(const SQLWCHAR* text, std::size_t length) {
  return Utf16ToUtf8(std::u16string(text, text + length));
}

std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::string out;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLWCHAR state[6];
    SQLWCHAR text[2048];
    SQLINTEGER native;
    SQLSMALLINT length;
    if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, i, state, &native, text, 2048, &length))) break;
    // The driver reports the full length of a message even when it was cut to fit, so the length
    // is capped at 2047, the buffer less its terminator.
    out += Narrow(text, std::min<std::size_t>(static_cast<std::size_t>(length), 2047));
  }
  return out;
}

// Success with information passes. SQL_NO_DATA throws like an error, so callers that expect it
// must test for it first.
void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const std::string& what) {
  if (!SQL_SUCCEEDED(rc)) throw std::runtime_error(what + ": " + Diagnostics(type, handle));
}

class Statement {
public:
  explicit Statement(SQLHDBC dbc) {
    // A failed allocation leaves no statement to ask, so the diagnostics come from the connection.
    Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle), SQL_HANDLE_DBC, dbc, "statement");
  }
  ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, handle); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  SQLHSTMT handle = SQL_NULL_HSTMT;
};

// A column of the current row, read in pieces however long it is.
Value Text(SQLHSTMT stmt, SQLUSMALLINT column) {
  std::string text;
  for (;;) {
    SQLWCHAR chunk[1024];
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(stmt, column, SQL_C_WCHAR, chunk, sizeof chunk, &indicator);
    if (rc == SQL_NO_DATA) break;
    Check(rc, SQL_HANDLE_STMT, stmt, "get data");
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    // One unit of each chunk is the terminator, leaving 1023 for text. The indicator gives the
    // bytes still to come before this read, not the bytes delivered: with two-byte units, a value
    // of 2500 units reports 5000 and yields 1023, then 1023, then the last 454 with SQL_SUCCESS.
    const std::size_t room = sizeof chunk / sizeof(SQLWCHAR) - 1;
    const std::size_t got = indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR) > room
                                ? room
                                : static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR);
    text += Narrow(chunk, got);
    if (rc == SQL_SUCCESS) break;
  }
  return text;
}

std::vector<Value> Row(SQLHSTMT stmt, SQLSMALLINT columns) {
  std::vector<Value> row;
  for (SQLSMALLINT c = 1; c <= columns; ++c) row.push_back(Text(stmt, static_cast<SQLUSMALLINT>(c)));
  return row;
}

}  // namespace

// Releases in the order ODBC demands: disconnect, then the connection, then the environment. The
// null checks and the flag let it clean up after a constructor that threw halfway.
struct OdbcCaller::Handles {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;
  ~Handles() {
    if (connected) SQLDisconnect(dbc);
    if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
  void End(SQLSMALLINT completion) const {
    Check(SQLEndTran(SQL_HANDLE_DBC, dbc, completion), SQL_HANDLE_DBC, dbc, "end of transaction");
  }
};

OdbcCaller::OdbcCaller(const FreshDatabase& db) : handles_(std::make_unique<Handles>()) {
  auto& h = *handles_;
  odbc::KeepDriverLogsOff();
  Check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.env), SQL_HANDLE_ENV, SQL_NULL_HANDLE, "environment");
  Check(SQLSetEnvAttr(h.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_HANDLE_ENV,
        h.env, "ODBC 3");
  Check(SQLAllocHandle(SQL_HANDLE_DBC, h.env, &h.dbc), SQL_HANDLE_ENV, h.env, "connection");
  auto text = Wide(db.OdbcConnectionString());
  Check(SQLDriverConnectW(h.dbc, nullptr, text.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
        SQL_HANDLE_DBC, h.dbc, "cannot reach the sandbox");
  h.connected = true;
  // A PostgreSQL cursor normally lives only until its transaction ends, so the rows behind a
  // refcursor have to be fetched before the commit. With auto-commit on it could be gone already.
  Check(SQLSetConnectAttrW(h.dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
        SQL_HANDLE_DBC, h.dbc, "auto-commit off");
}

// Defined here because unique_ptr needs the complete Handles type to delete it.
OdbcCaller::~OdbcCaller() = default;

// Lists the parameters in the order the driver gives them, which Call relies on for its
// placeholders. An unknown procedure yields an empty list, not an error.
std::vector<OdbcCaller::Parameter> OdbcCaller::Describe(const std::string& procedure) {
  Statement stmt(handles_->dbc);
  auto name = Wide(Lower(procedure));
  Check(SQLProcedureColumnsW(stmt.handle, nullptr, 0, nullptr, 0, name.data(), SQL_NTS, nullptr, 0), SQL_HANDLE_STMT,
        stmt.handle, "describe " + procedure);
  std::vector<Parameter> parameters;
  while (SQL_SUCCEEDED(SQLFetch(stmt.handle))) {
    // In this ODBC catalogue result, column 4 is the name, 5 the direction, 6 the SQL type code
    // and 7 the type name.
    const int kind = std::stoi(Text(stmt.handle, 5).value_or("0"));
    // The driver lists a function's result as a column too; procedures have none.
    if (kind == SQL_RETURN_VALUE || kind == SQL_RESULT_COL) continue;
    parameters.push_back({Text(stmt.handle, 4).value_or(""), kind, std::stoi(Text(stmt.handle, 6).value_or("0")),
                          Text(stmt.handle, 7).value_or("")});
  }
  handles_->End(SQL_COMMIT);
  return parameters;
}

CallResult OdbcCaller::Call(const std::string& procedure, const std::vector<std::pair<std::string, Value>>& inputs) {
  const auto parameters = Describe(procedure);
  if (parameters.empty()) throw std::invalid_argument("no procedure " + procedure);

  struct Slot {
    std::vector<SQLWCHAR> buffer = std::vector<SQLWCHAR>(4096, 0);
    SQLLEN indicator = SQL_NULL_DATA;
  };
  // The driver keeps the addresses of these buffers and uses them at execution, for inputs and
  // outputs alike. The vector therefore gets its full size before binding and is declared before
  // the statement, so it outlives it. A slot that no input fills stays null.
  std::vector<Slot> slots(parameters.size());
  for (const auto& [name, value] : inputs) {
    auto it = std::find_if(parameters.begin(), parameters.end(),
                           [&](const Parameter& p) { return Lower(p.name) == Lower(name); });
    if (it == parameters.end()) throw std::invalid_argument(procedure + " has no parameter " + name);
    auto& slot = slots[static_cast<std::size_t>(it - parameters.begin())];
    slot.indicator = value ? SQL_NTS : SQL_NULL_DATA;
    // Clears what an earlier pair for the same parameter left, so the last one given counts.
    std::fill(slot.buffer.begin(), slot.buffer.end(), 0);
    if (value) {
      const auto wide = Wide(*value);
      std::copy(wide.begin(), wide.end(), slot.buffer.begin());
    }
  }

  Statement stmt(handles_->dbc);
  std::string sql = "CALL " + Lower(procedure) + "(";
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    sql += i ? ",?" : "?";
    const bool output = parameters[i].kind != SQL_PARAM_INPUT;
    // A type code of 0 means the driver named no type; the parameter is then bound as varchar.
    const auto type = static_cast<SQLSMALLINT>(parameters[i].dataType != 0 ? parameters[i].dataType : SQL_VARCHAR);
    const bool character = type == SQL_VARCHAR || type == SQL_CHAR || type == SQL_LONGVARCHAR || type == SQL_WVARCHAR ||
                           type == SQL_WCHAR || type == SQL_WLONGVARCHAR;
    Check(SQLBindParameter(stmt.handle, static_cast<SQLUSMALLINT>(i + 1),
                           output ? SQL_PARAM_INPUT_OUTPUT : SQL_PARAM_INPUT, SQL_C_WCHAR, type, character ? 255 : 0, 0,
                           slots[i].buffer.data(), static_cast<SQLLEN>(slots[i].buffer.size() * sizeof(SQLWCHAR)),
                           &slots[i].indicator),
          SQL_HANDLE_STMT, stmt.handle, "bind " + parameters[i].name);
  }
  sql += ")";

  CallResult result;
  result.hasCursor =
      std::any_of(parameters.begin(), parameters.end(), [](const Parameter& p) { return p.typeName == "refcursor"; });
  try {
    auto text = Wide(sql);
    Check(SQLExecDirectW(stmt.handle, text.data(), SQL_NTS), SQL_HANDLE_STMT, stmt.handle, procedure);
    // SQLMoreResults returns SQL_NO_DATA after the last result and ends the loop. Going through
    // them all matters because output parameters are only guaranteed to be filled then. Results
    // without columns are not counted; later sets are counted and drained, but just the first is
    // kept.
    for (SQLRETURN more = SQL_SUCCESS; SQL_SUCCEEDED(more); more = SQLMoreResults(stmt.handle)) {
      SQLSMALLINT columns = 0;
      Check(SQLNumResultCols(stmt.handle, &columns), SQL_HANDLE_STMT, stmt.handle, procedure);
      if (columns == 0) continue;
      const bool first = result.resultSets++ == 0;
      for (SQLSMALLINT c = 1; first && c <= columns; ++c) {
        SQLWCHAR name[256];
        SQLSMALLINT length = 0;
        Check(SQLDescribeColW(stmt.handle, static_cast<SQLUSMALLINT>(c), name, 256, &length, nullptr, nullptr, nullptr,
                              nullptr),
              SQL_HANDLE_STMT, stmt.handle, procedure);
        result.columns.push_back(Narrow(name, std::min<std::size_t>(static_cast<std::size_t>(length), 255)));
      }
      while (SQL_SUCCEEDED(SQLFetch(stmt.handle))) {
        if (first) result.rows.push_back(Row(stmt.handle, columns));
      }
    }
  } catch (...) {
    // PostgreSQL refuses further commands in a failed transaction, so it is rolled back to keep
    // the connection usable for the next call.
    handles_->End(SQL_ROLLBACK);
    throw;
  }
  handles_->End(SQL_COMMIT);
  result.cursorOpened = result.hasCursor && result.resultSets > 0;

  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].kind == SQL_PARAM_INPUT) continue;
    const auto& slot = slots[i];
    const auto end = std::find(slot.buffer.begin(), slot.buffer.end(), SQLWCHAR{0});
    // Keys are lower case to match the lookup in Out. The indicator, not the text, decides between
    // null and an empty string.
    result.outputs[Lower(parameters[i].name)] =
        slot.indicator == SQL_NULL_DATA
            ? Value()
            : Value(Narrow(slot.buffer.data(), static_cast<std::size_t>(end - slot.buffer.begin())));
  }
  return result;
}

std::vector<std::vector<Value>> OdbcCaller::Query(const std::string& sql, const std::vector<Value>& parameters) {
  Statement stmt(handles_->dbc);
  std::vector<std::vector<SQLWCHAR>> buffers;
  std::vector<SQLLEN> indicators(parameters.size());
  for (const auto& p : parameters) buffers.push_back(Wide(p.value_or("")));
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    indicators[i] = parameters[i] ? SQL_NTS : SQL_NULL_DATA;
    Check(SQLBindParameter(stmt.handle, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                           255, 0, buffers[i].data(), static_cast<SQLLEN>(buffers[i].size() * sizeof(SQLWCHAR)),
                           &indicators[i]),
          SQL_HANDLE_STMT, stmt.handle, "bind");
  }
  std::vector<std::vector<Value>> rows;
  try {
    auto text = Wide(sql);
    const SQLRETURN rc = SQLExecDirectW(stmt.handle, text.data(), SQL_NTS);
    // An update or delete that touches no row returns SQL_NO_DATA, which is not a failure here.
    if (rc != SQL_NO_DATA) Check(rc, SQL_HANDLE_STMT, stmt.handle, sql);
    SQLSMALLINT columns = 0;
    Check(SQLNumResultCols(stmt.handle, &columns), SQL_HANDLE_STMT, stmt.handle, sql);
    while (columns > 0 && SQL_SUCCEEDED(SQLFetch(stmt.handle))) rows.push_back(Row(stmt.handle, columns));
  } catch (...) {
    handles_->End(SQL_ROLLBACK);
    throw;
  }
  handles_->End(SQL_COMMIT);
  return rows;
}

// A null code counts as 0, but a procedure without o_err_cod makes Out throw.
int CallResult::Code() const {
  auto code = Out("o_err_cod");
  return code ? std::stoi(*code) : 0;
}

std::string CallResult::Message() const { return Out("o_err_msg").value_or(""); }

Value CallResult::Out(const std::string& name) const {
  auto it = outputs.find(Lower(name));
  if (it == outputs.end()) throw std::out_of_range("no output " + name);
  return it->second;
}

// Throws on null, so a missing id cannot pass for 0.
int CallResult::OutInt(const std::string& name) const {
  auto value = Out(name);
  if (!value) throw std::runtime_error("output " + name + " is null");
  return std::stoi(*value);
}

// Unlike Out, this matches the column name exactly as the driver reported it, including case.
Value CallResult::Cell(std::size_t row, const std::string& column) const {
  auto it = std::find(columns.begin(), columns.end(), column);
  if (it == columns.end()) throw std::out_of_range("no column " + column);
  return rows.at(row).at(static_cast<std::size_t>(it - columns.begin()));
}

// Null and empty text both become "" here; Cell keeps them apart.
std::vector<std::string> CallResult::ColumnValues(const std::string& column) const {
  std::vector<std::string> values;
  for (std::size_t i = 0; i < rows.size(); ++i) values.push_back(Cell(i, column).value_or(""));
  return values;
}

}  // namespace quorvix::test

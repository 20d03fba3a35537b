#include "OdbcCaller.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace quorvix::test {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  SQLCHAR state[6], text[512];
  SQLINTEGER native;
  SQLSMALLINT length;
  std::string out;
  for (SQLSMALLINT i = 1;
       SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &length) == SQL_SUCCESS;
       ++i) {
    out += reinterpret_cast<char*>(text);
  }
  return out;
}

void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const std::string& what) {
  if (!SQL_SUCCEEDED(rc)) throw std::runtime_error(what + ": " + Diagnostics(type, handle));
}

class Statement {
public:
  explicit Statement(SQLHDBC dbc) {
    Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle), SQL_HANDLE_DBC, dbc, "statement");
  }
  ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, handle); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  SQLHSTMT handle = SQL_NULL_HSTMT;
};

std::optional<std::string> Text(SQLHSTMT stmt, SQLUSMALLINT column) {
  char buffer[2048];
  SQLLEN indicator = 0;
  Check(SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator),
        SQL_HANDLE_STMT, stmt, "get data");
  if (indicator == SQL_NULL_DATA) return std::nullopt;
  return std::string(buffer);
}

// UTF-8 to UTF-16, enough for the test texts (no check of malformed input).
std::vector<SQLWCHAR> Wide(const std::string& text) {
  std::vector<SQLWCHAR> out;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    char32_t point;
    std::size_t extra;
    if (c < 0x80) { point = c; extra = 0; }
    else if (c < 0xE0) { point = c & 0x1F; extra = 1; }
    else if (c < 0xF0) { point = c & 0x0F; extra = 2; }
    else { point = c & 0x07; extra = 3; }
    for (std::size_t k = 1; k <= extra && i + k < text.size(); ++k) {
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += 1 + extra;
    if (point >= 0x10000) {
      point -= 0x10000;
      out.push_back(static_cast<SQLWCHAR>(0xD800 + (point >> 10)));
      out.push_back(static_cast<SQLWCHAR>(0xDC00 + (point & 0x3FF)));
    } else {
      out.push_back(static_cast<SQLWCHAR>(point));
    }
  }
  out.push_back(0);
  return out;
}

}  // namespace

struct OdbcCaller::Handles {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;
  ~Handles() {
    if (connected) SQLDisconnect(dbc);
    if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
};

OdbcCaller::OdbcCaller(const FreshDatabase& db) : handles_(std::make_unique<Handles>()) {
  auto& h = *handles_;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.env);
  SQLSetEnvAttr(h.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  Check(SQLAllocHandle(SQL_HANDLE_DBC, h.env, &h.dbc), SQL_HANDLE_ENV, h.env, "connection");
  auto cs = db.OdbcConnectionString();
  Check(SQLDriverConnect(h.dbc, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()), SQL_NTS, nullptr,
                         0, nullptr, SQL_DRIVER_NOPROMPT),
        SQL_HANDLE_DBC, h.dbc, "connect");
  h.connected = true;
  SQLSetConnectAttr(h.dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
}

OdbcCaller::~OdbcCaller() = default;

std::vector<OdbcCaller::Described> OdbcCaller::Describe(const std::string& procedure) {
  Statement stmt(handles_->dbc);
  auto name = Lower(procedure);
  Check(SQLProcedureColumns(stmt.handle, nullptr, 0, nullptr, 0,
                            reinterpret_cast<SQLCHAR*>(name.data()), SQL_NTS, nullptr, 0),
        SQL_HANDLE_STMT, stmt.handle, "describe " + procedure);
  std::vector<Described> described;
  while (SQL_SUCCEEDED(SQLFetch(stmt.handle))) {
    SQLSMALLINT kind = 0, type = 0;
    SQLLEN ind;
    SQLGetData(stmt.handle, 5, SQL_C_SSHORT, &kind, 0, &ind);
    SQLGetData(stmt.handle, 6, SQL_C_SSHORT, &type, 0, &ind);
    auto column = Text(stmt.handle, 4).value_or("");
    // The driver lists a function's result as a column too; procedures have none.
    if (kind == SQL_RETURN_VALUE || kind == SQL_RESULT_COL) continue;
    described.push_back({column, kind, type});
  }
  SQLEndTran(SQL_HANDLE_DBC, handles_->dbc, SQL_COMMIT);
  return described;
}

OdbcCaller::Outcome OdbcCaller::Call(
    const std::string& procedure,
    const std::vector<std::pair<std::string, std::optional<std::string>>>& inputs) {
  auto described = Describe(procedure);
  if (described.empty()) throw std::runtime_error("no procedure " + procedure);

  struct Slot {
    std::vector<char> buffer = std::vector<char>(2048, '\0');
    SQLLEN indicator = SQL_NULL_DATA;
  };
  std::vector<Slot> slots(described.size());
  for (const auto& [name, value] : inputs) {
    auto it = std::find_if(described.begin(), described.end(),
                           [&](const Described& d) { return Lower(d.name) == Lower(name); });
    if (it == described.end()) throw std::invalid_argument(procedure + " has no parameter " + name);
    auto& slot = slots[static_cast<std::size_t>(it - described.begin())];
    slot.indicator = value ? SQL_NTS : SQL_NULL_DATA;
    if (value) std::copy(value->begin(), value->end(), slot.buffer.begin());
  }

  Statement stmt(handles_->dbc);
  std::string sql = "CALL " + Lower(procedure) + "(";
  for (std::size_t i = 0; i < described.size(); ++i) {
    sql += i ? ",?" : "?";
    const bool output = described[i].kind != SQL_PARAM_INPUT;
    const auto type = static_cast<SQLSMALLINT>(described[i].dataType != 0 ? described[i].dataType : SQL_VARCHAR);
    const bool character = type == SQL_VARCHAR || type == SQL_CHAR || type == SQL_LONGVARCHAR ||
                           type == SQL_WVARCHAR || type == SQL_WCHAR || type == SQL_WLONGVARCHAR;
    Check(SQLBindParameter(stmt.handle, static_cast<SQLUSMALLINT>(i + 1),
                           output ? SQL_PARAM_INPUT_OUTPUT : SQL_PARAM_INPUT, SQL_C_CHAR, type,
                           character ? 255 : 0, 0, slots[i].buffer.data(),
                           static_cast<SQLLEN>(slots[i].buffer.size()), &slots[i].indicator),
          SQL_HANDLE_STMT, stmt.handle, "bind " + described[i].name);
  }
  sql += ")";

  Outcome outcome;
  SQLRETURN rc = SQLExecDirect(stmt.handle, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
  if (!SQL_SUCCEEDED(rc)) {
    auto diagnostics = Diagnostics(SQL_HANDLE_STMT, stmt.handle);
    SQLEndTran(SQL_HANDLE_DBC, handles_->dbc, SQL_ROLLBACK);
    throw std::runtime_error(procedure + ": " + diagnostics);
  }
  do {
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt.handle, &columns);
    if (columns == 0) continue;
    const bool first = outcome.resultSets++ == 0;
    for (SQLSMALLINT c = 1; first && c <= columns; ++c) {
      char name[128];
      SQLSMALLINT length;
      SQLDescribeCol(stmt.handle, static_cast<SQLUSMALLINT>(c), reinterpret_cast<SQLCHAR*>(name), sizeof name, &length,
                     nullptr, nullptr, nullptr, nullptr);
      outcome.columns.emplace_back(name);
    }
    while (SQL_SUCCEEDED(SQLFetch(stmt.handle))) {
      if (!first) continue;
      auto& row = outcome.rows.emplace_back();
      for (SQLSMALLINT c = 1; c <= columns; ++c) row.push_back(Text(stmt.handle, static_cast<SQLUSMALLINT>(c)));
    }
  } while (SQL_SUCCEEDED(SQLMoreResults(stmt.handle)));
  Check(SQLEndTran(SQL_HANDLE_DBC, handles_->dbc, SQL_COMMIT), SQL_HANDLE_DBC, handles_->dbc,
        "commit");

  for (std::size_t i = 0; i < described.size(); ++i) {
    if (described[i].kind == SQL_PARAM_INPUT) continue;
    outcome.outputs[described[i].name] =
        slots[i].indicator == SQL_NULL_DATA
            ? std::nullopt
            : std::optional<std::string>(std::string(slots[i].buffer.data()));
  }
  return outcome;
}

std::vector<std::vector<std::optional<std::string>>> OdbcCaller::Query(
    const std::string& sql, const std::vector<std::optional<std::string>>& parameters) {
  Statement stmt(handles_->dbc);
  std::vector<std::vector<SQLWCHAR>> buffers;
  std::vector<SQLLEN> indicators(parameters.size());
  for (const auto& p : parameters) buffers.push_back(Wide(p.value_or("")));
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    indicators[i] = parameters[i] ? SQL_NTS : SQL_NULL_DATA;
    Check(SQLBindParameter(stmt.handle, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                           SQL_C_WCHAR, SQL_WVARCHAR, 255, 0, buffers[i].data(),
                           static_cast<SQLLEN>(buffers[i].size() * sizeof(SQLWCHAR)), &indicators[i]),
          SQL_HANDLE_STMT, stmt.handle, "bind");
  }
  std::string text = sql;
  SQLRETURN rc = SQLExecDirect(stmt.handle, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
    auto diagnostics = Diagnostics(SQL_HANDLE_STMT, stmt.handle);
    SQLEndTran(SQL_HANDLE_DBC, handles_->dbc, SQL_ROLLBACK);
    throw std::runtime_error(diagnostics);
  }
  std::vector<std::vector<std::optional<std::string>>> rows;
  SQLSMALLINT columns = 0;
  SQLNumResultCols(stmt.handle, &columns);
  while (columns > 0 && SQL_SUCCEEDED(SQLFetch(stmt.handle))) {
    auto& row = rows.emplace_back();
    for (SQLSMALLINT c = 1; c <= columns; ++c) row.push_back(Text(stmt.handle, static_cast<SQLUSMALLINT>(c)));
  }
  Check(SQLEndTran(SQL_HANDLE_DBC, handles_->dbc, SQL_COMMIT), SQL_HANDLE_DBC, handles_->dbc,
        "commit");
  return rows;
}

}  // namespace quorvix::test

#pragma once

// Every way the database engines differ for this program, in one place. There are three
// keys to it:
// - the engine the user picks, by its name ("SQL" for SQL Server, "ORACLE" for Oracle):
//   the form of the login's connect string, the ODBC driver looked for, the queries' and
//   wrappers' habits (TEngineDialect);
// - the family of the ODBC driver that is named: the driver's own connection string;
// - the database product that answered (SQL_DBMS_NAME): how names are written, how a
//   procedure is called, the import lock, the execute-right question, and what of
//   psqlODBC's ways the layer uses to save round trips (TProductDialect). In the sandbox
//   PostgreSQL answers for either engine.
// The two engines' stored-procedure wrappers are classes of their own (MySqlStoredProc.h
// and MyOracleStoredProc.h); TDBManager picks one by EngineKindOf.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Params.h"

namespace quorvix {

struct TSqlServerLogin;
struct TOracleLogin;
struct TProcParamDescription;

// The engine family a connection, query or stored procedure belongs to.
enum class TEngineKind { SqlServer, Oracle };

// The database product that answered once connected.
enum class TDbmsKind { Unknown, SqlServer, Oracle, PostgreSQL };

// The family of an ODBC driver, from its name.
enum class TDriverFamily { FreeTds, MicrosoftSqlServer, Oracle, PostgreSQL, Other };

// What the program does differently for each engine the user may pick.
struct TEngineDialect {
  TEngineKind kind;
  const char* name;  // as the engine picker lists it
  // The login names a database (SQL Server); Oracle's server entry, a TNS alias or
  // host:port:service, says all there is.
  bool namesDatabase;
  // An import renews its connection every so many items.
  bool renewsConnectionDuringImport;
  // Queries read every row at once, and drop the trailing blanks of fixed-width text.
  bool queriesFetchAll;
  bool queriesTrimFixedChar;
  // Closing a query's or a procedure's rows (TDBManager::CloseDataSet) also unprepares it
  // and lets go of its connection.
  bool closeLetsGoOfConnection;
  // The ODBC driver: the environment variable, and the keys of section "ODBC" of the
  // settings file, that name it and add attributes to its connection string; the names
  // preferred among the installed drivers, then the families taken, in their order; and
  // what is said when none is installed.
  const char* driverVariable;
  const char* driverSetting;
  const char* attributesSetting;
  std::vector<std::string_view> preferredDrivers;
  std::vector<TDriverFamily> driverFamilies;
  const char* noDriver;
};

// The engines in the order the engine picker lists them.
const std::vector<TEngineDialect>& Engines();
const TEngineDialect& DialectOf(TEngineKind engine);
// The engine of exactly that name; none for any other.
const TEngineDialect* EngineNamed(std::string_view name);
// Where every name must give an engine: "SQL" gives SQL Server, any other name Oracle.
TEngineKind EngineKindOf(std::string_view name);
// The engine at a place of the picker; SQL Server, the first, for a place it does not have.
const TEngineDialect& EngineAt(int place);
// The picker's place of the named engine; the first for a name it does not list.
int EnginePlace(std::string_view name);

// The connect string page two's entries build for the engine (see ConnectionStrings.h):
// the SQL Server form, or the Oracle form, which has no database.
std::string EntriesConnectString(TEngineKind engine, std::string_view user, std::string_view password,
                                 std::string_view server, std::string_view database);
// Whether the connection goes straight to host:port:service, as an Oracle server entry
// with two ":" asks, rather than through a client alias. Raises DatabaseError for an
// Oracle connect string without a user, a password or a server; never for SQL Server.
bool ConnectsDirectly(TEngineKind engine, const std::string& connectString);

// The driver's connection string for an engine's connect string, and the password it
// holds, which no message may show.
struct TDriverLogin {
  std::string text;
  std::string password;
};
TDriverLogin DriverLogin(TEngineKind engine, const std::string& connectString, bool direct,
                         std::string_view driverName);

TDriverFamily DriverFamilyOf(std::string_view driverName);

// ODBC connection strings for the named driver. With the PostgreSQL driver, the SQL
// Server form's Data Source (host or host,port) and Initial Catalog, and the Oracle
// form's host:port:service, become Server, Port and Database.
std::string OdbcConnectionString(const TSqlServerLogin& login, std::string_view driverName);
std::string OdbcConnectionString(const TOracleLogin& login, bool direct, std::string_view driverName);

// How the product that answered takes statements, as far as the layer cares.
struct TProductDialect {
  TDbmsKind kind;
  // A failed statement spoils the rest of its transaction: work a caller goes on from
  // runs after a savepoint (TDBManager::RunRecoverable). Elsewhere a failed statement
  // undoes only itself.
  bool spoilsTransactionOnError = false;
  // psqlODBC's ways, which the round-trip savings marked PostgreSQL (TRoundTripSavings)
  // rest on: the driver sends a transaction's BEGIN itself, before its first statement,
  // and a text of several statements in one message (its simple protocol, the values
  // written in), each statement's outcome a result of its own.
  bool sharesRoundTrips = false;
  // A procedure is called with CALL, each marker cast to its parameter's type, and its
  // result set comes back as a refcursor parameter whose rows a second statement fetches
  // (CursorFetch). Elsewhere with ODBC's {call}: a cursor parameter takes no marker, and
  // the driver returns the rows.
  bool callsWithRefcursors = false;
  // Unquoted names are folded to lower case (elsewhere kept, or folded to upper case).
  bool foldsNamesToLower = false;
  // The import lock rests on a package the DBA grants, or not (Oracle's DBMS_LOCK): where
  // its statement fails on a live connection, imports run without the lock.
  bool importLockMayBeOutOfReach = false;
};

const TProductDialect& DialectOf(TDbmsKind dbms);
// The product of a driver's SQL_DBMS_NAME.
TDbmsKind DbmsKindOf(std::string_view dbmsName);

// A name as the product's SQL reads it: bare when it can be, quoted otherwise.
std::string QuotedName(std::string_view name, TDbmsKind dbms);
// The spellings a procedure is looked up by, in order, each once: as written, in lower
// and in upper case; lower case first where the product folds names to it.
std::vector<std::string> ProcedureNameSpellings(const std::string& name, TDbmsKind dbms);
// Whether a procedure parameter of the type (its name and ODBC type as the driver
// describes it) only carries a result set: PostgreSQL's refcursor, Oracle's REF CURSOR.
bool IsCursorType(const std::string& typeName, int sqlType);
// Whether a parameter of the type takes a character large object (Oracle's CLOB).
bool IsLargeTextType(const std::string& typeName);

// The statement that calls a described procedure, named as the product's SQL reads it,
// and whether it casts every marker to its parameter's type.
struct TProcedureCall {
  std::string text;
  bool typedMarkers = false;
};
TProcedureCall ProcedureCall(TDbmsKind dbms, const std::string& procText,
                             const std::vector<TProcParamDescription>& params);
// The statement that fetches the rows of a refcursor a call returned.
std::string CursorFetch(const std::string& cursorName);
// The longest refcursor name, in characters, with room for its end: PostgreSQL's names
// are at most 63 bytes.
inline constexpr std::size_t kCursorNameChars = 64;

// psqlODBC's statements for sharing round trips (TProductDialect::sharesRoundTrips) and
// for going on after a failed statement (spoilsTransactionOnError).
// The savepoint before work a caller goes on from, and the way back to it.
inline constexpr const char* kRecoverableSavepoint = "SAVEPOINT quorvix_recoverable";
inline constexpr const char* kBackToRecoverable = "ROLLBACK TO SAVEPOINT quorvix_recoverable";
// The savepoint before the writes that go with a COMMIT, and the way back to it.
inline constexpr const char* kBatchSavepoint = "SAVEPOINT quorvix_batch";
inline constexpr const char* kBackToBatch = "ROLLBACK TO SAVEPOINT quorvix_batch";
inline constexpr const char* kCommitStatement = "COMMIT";
// Put before a transaction's first statement, an empty statement makes the driver send
// the text through its simple protocol, with the transaction's BEGIN in the same message.
inline constexpr const char* kEmptyStatement = ";";

// A statement of the product's own, with its parameters set.
struct TProductStatement {
  std::string sql;
  std::vector<TParam> params;
};

// The statement that takes (answering 1 in column L, or 0) or lets go of the import lock,
// the one that keeps a second import off the database while one runs; none where the
// product has no such lock.
std::optional<TProductStatement> ImportLockStatement(TDbmsKind dbms, bool take);
// The question whether the login may run the procedure, answering 1 or 0 (or null) in
// column A; none where the product has no way to tell.
std::optional<TProductStatement> ExecutePermissionStatement(TDbmsKind dbms, const std::string& schema,
                                                            const std::string& name);

}  // namespace quorvix

// What each engine, driver and database product is given by the dialect, without a
// database: the sandbox answers only as PostgreSQL, so the SQL Server and Oracle forms are
// held here.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Tools/Errors.h"
#include "db/ConnectionStrings.h"
#include "db/Dialect.h"
#include "db/StoredProcComponent.h"
#include "support/ExpectThrow.h"

namespace quorvix {
namespace {

// Separates the exact lookup from the two that must give an answer. An unknown name, even one that
// differs only in case, finds no engine by name, yet counts as Oracle by kind and as place 0 in
// the picker, which is SQL Server. The two fallbacks differ, so one cannot be derived from the
// other.
TEST(Dialect, EnginesByNameAndPickerPlace) {
  struct Case {
    const char* name;
    const TEngineDialect* named;  // exactly that name
    TEngineKind kind;             // where every name must give one
    int place;
  };
  const TEngineDialect& sql = DialectOf(TEngineKind::SqlServer);
  const TEngineDialect& oracle = DialectOf(TEngineKind::Oracle);
  const Case cases[] = {
      {"SQL", &sql, TEngineKind::SqlServer, 0}, {"ORACLE", &oracle, TEngineKind::Oracle, 1},
      {"sql", nullptr, TEngineKind::Oracle, 0}, {"Oracle", nullptr, TEngineKind::Oracle, 0},
      {"", nullptr, TEngineKind::Oracle, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared by address: the lookup must return the very object that DialectOf gives, not an
    // equal copy.
    EXPECT_EQ(EngineNamed(c.name), c.named);
    EXPECT_EQ(EngineKindOf(c.name), c.kind);
    EXPECT_EQ(EnginePlace(c.name), c.place);
  }
  // Stops the test here on a wrong size, since the next lines index the list.
  ASSERT_EQ(Engines().size(), 2u);
  EXPECT_EQ(&Engines()[0], &sql);
  EXPECT_EQ(&Engines()[1], &oracle);
  // A place outside the list, on either side, falls back to the first engine.
  for (const int place : {-1, 0, 2}) EXPECT_EQ(&EngineAt(place), &sql) << place;
  EXPECT_EQ(&EngineAt(1), &oracle);
}

TEST(Dialect, WhatEachEngineDoesItsOwnWay) {
  struct Case {
    TEngineKind kind;
    const char* name;
    bool namesDatabase;
    bool renewsConnection;
    bool letsGoOnClose;
    const char* variable;
    const char* attributes;
  };
  // The two engines differ in each of the three flags. The driver setting has the same text as the
  // engine's name, so one column serves for both checks.
  const Case cases[] = {
      {TEngineKind::SqlServer, "SQL", true, false, false, "QUORVIX_ODBC_SQL", "SQLAttributes"},
      {TEngineKind::Oracle, "ORACLE", false, true, true, "QUORVIX_ODBC_ORACLE", "ORACLEAttributes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TEngineDialect& dialect = DialectOf(c.kind);
    EXPECT_EQ(dialect.kind, c.kind);
    // These fields are C strings, and EXPECT_EQ would compare their pointers instead of their
    // text.
    EXPECT_STREQ(dialect.name, c.name);
    EXPECT_STREQ(dialect.driverSetting, c.name);
    EXPECT_EQ(dialect.namesDatabase, c.namesDatabase);
    EXPECT_EQ(dialect.renewsConnectionDuringImport, c.renewsConnection);
    EXPECT_EQ(dialect.closeLetsGoOfConnection, c.letsGoOnClose);
    EXPECT_STREQ(dialect.driverVariable, c.variable);
    EXPECT_STREQ(dialect.attributesSetting, c.attributes);
  }
}

// Follows one login through its whole path: the entries are built into a connect string, that
// string tells whether the connection is direct, and both go with the driver's name into the text
// the driver receives. The database name "cmdb" appears in SQL Server's string only, as Oracle's
// form has no place for it.
TEST(Dialect, ConnectStringsOfEachEngine) {
  struct Case {
    TEngineKind kind;
    const char* server;   // page two's server entry, beside user u, password p and database cmdb
    const char* entries;  // the connect string they build
    const char* driver;
    bool direct;
    const char* driverText;
  };
  const Case cases[] = {
      {TEngineKind::SqlServer, "db,1433",
       "User ID=u;Password=p;Data Source=db,1433;Initial Catalog=cmdb;Persist Security Info=True", "FreeTDS", false,
       "Driver={FreeTDS};Server={db};Port={1433};Database={cmdb};UID={u};PWD={p};ClientCharset=UTF-8"},
      {TEngineKind::Oracle, "db:1521:ORCL", "u/p@db:1521:ORCL", "Oracle 21 ODBC driver", true,
       "Driver={Oracle 21 ODBC driver};DBQ={//db:1521/ORCL};UID={u};PWD={p}"},
      {TEngineKind::Oracle, "ORCL", "u/p@ORCL", "Oracle 21 ODBC driver", false,
       "Driver={Oracle 21 ODBC driver};DBQ={ORCL};UID={u};PWD={p}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    EXPECT_EQ(EntriesConnectString(c.kind, "u", "p", c.server, "cmdb"), c.entries);
    EXPECT_EQ(ConnectsDirectly(c.kind, c.entries), c.direct);
    const auto login = DriverLogin(c.kind, c.entries, c.direct, c.driver);
    EXPECT_EQ(login.text, c.driverText);
    // The password is also returned apart from the driver text, unquoted.
    EXPECT_EQ(login.password, "p");
  }
  // SQL Server's string is never read for a direct mode; Oracle's must hold all three parts.
  EXPECT_FALSE(ConnectsDirectly(TEngineKind::SqlServer, "anything"));
  // "anything" has neither "/" nor "@", so it falls short of the three parts and gives the same
  // message as the parser. The question can therefore throw for Oracle, and callers must be ready
  // for that.
  EXPECT_THROW_WITH_MESSAGE(ConnectsDirectly(TEngineKind::Oracle, "anything"), DatabaseError,
                            "El texto de conexión de Oracle necesita un usuario, una contraseña y un servidor "
                            "(usuario/contraseña@servidor)");
}

TEST(Dialect, ProductsByTheirNameAndWays) {
  struct Case {
    const char* dbmsName;
    TDbmsKind kind;
    bool spoils;
    bool shares;
    bool refcursors;
    bool lower;
    bool lockOutOfReach;
  };
  // A product that is not recognised, or one that reports no name, is Unknown; it still has a
  // dialect, with all the flags off, so DialectOf can be called for any of these kinds.
  const Case cases[] = {
      {"PostgreSQL", TDbmsKind::PostgreSQL, true, true, true, true, false},
      {"Microsoft SQL Server", TDbmsKind::SqlServer, false, false, false, false, false},
      {"Oracle", TDbmsKind::Oracle, false, false, false, false, true},
      {"MySQL", TDbmsKind::Unknown, false, false, false, false, false},
      {"", TDbmsKind::Unknown, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dbmsName);
    EXPECT_EQ(DbmsKindOf(c.dbmsName), c.kind);
    const TProductDialect& dialect = DialectOf(c.kind);
    EXPECT_EQ(dialect.kind, c.kind);
    EXPECT_EQ(dialect.spoilsTransactionOnError, c.spoils);
    EXPECT_EQ(dialect.sharesRoundTrips, c.shares);
    EXPECT_EQ(dialect.callsWithRefcursors, c.refcursors);
    EXPECT_EQ(dialect.foldsNamesToLower, c.lower);
    EXPECT_EQ(dialect.importLockMayBeOutOfReach, c.lockOutOfReach);
  }
}

TEST(Dialect, NamesAsEachProductReadsThem) {
  struct Case {
    const char* name;
    TDbmsKind dbms;
    const char* quoted;
  };
  // A name stays bare only where the product would read it back unchanged: PostgreSQL folds bare
  // names to lower case and Oracle to upper case, so "Prc_Item" and "prc_item" need quotes there,
  // while SQL Server takes mixed case as it is. A leading digit or "$" also calls for quotes. The
  // closing delimiter is doubled inside the name: "a]b" becomes [a]]b]. For an unknown product the
  // name is quoted.
  const Case cases[] = {
      {"prc_item$1", TDbmsKind::PostgreSQL, "prc_item$1"},
      {"Prc_Item", TDbmsKind::PostgreSQL, "\"Prc_Item\""},
      {"1prc", TDbmsKind::PostgreSQL, "\"1prc\""},
      {"$prc", TDbmsKind::PostgreSQL, "\"$prc\""},
      {"Prc_Item@#$", TDbmsKind::SqlServer, "Prc_Item@#$"},
      {"my proc", TDbmsKind::SqlServer, "[my proc]"},
      {"a]b", TDbmsKind::SqlServer, "[a]]b]"},
      {"1prc", TDbmsKind::SqlServer, "[1prc]"},
      {"PRC_ITEM#$", TDbmsKind::Oracle, "PRC_ITEM#$"},
      {"prc_item", TDbmsKind::Oracle, "\"prc_item\""},
      {"A\"B", TDbmsKind::Oracle, "\"A\"\"B\""},
      {"_PRC", TDbmsKind::Unknown, "\"_PRC\""},
      {"", TDbmsKind::PostgreSQL, "\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QuotedName(c.name, c.dbms), c.quoted);
  }

  struct Spellings {
    const char* name;
    TDbmsKind dbms;
    std::vector<std::string> tried;
  };
  // The order matters, as it is the order of the attempts: PostgreSQL starts with the lower-case
  // spelling, the others with the name as given, and upper case comes last unless it was the name
  // given. A spelling equal to an earlier one is dropped, so "prc" leaves two attempts instead of
  // three.
  const Spellings spellings[] = {
      {"Prc_Item", TDbmsKind::PostgreSQL, {"prc_item", "Prc_Item", "PRC_ITEM"}},
      {"Prc_Item", TDbmsKind::SqlServer, {"Prc_Item", "prc_item", "PRC_ITEM"}},
      {"Prc_Item", TDbmsKind::Oracle, {"Prc_Item", "prc_item", "PRC_ITEM"}},
      {"prc", TDbmsKind::PostgreSQL, {"prc", "PRC"}},
      {"PRC", TDbmsKind::Oracle, {"PRC", "prc"}},
  };
  for (const auto& c : spellings) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProcedureNameSpellings(c.name, c.dbms), c.tried);
  }
}

// A cursor is known by its type name in any case, or by the type number alone when the driver
// gives no name. The SQL type does not settle it otherwise: SQL_VARCHAR is a cursor under the name
// "refcursor" and plain text under "varchar".
TEST(Dialect, ParameterTypesThatCarryRowsOrLargeText) {
  EXPECT_TRUE(IsCursorType("refcursor", SQL_VARCHAR));
  EXPECT_TRUE(IsCursorType("REFCURSOR", SQL_VARCHAR));
  EXPECT_TRUE(IsCursorType("PL/SQL REF CURSOR", 0));
  EXPECT_TRUE(IsCursorType("", -404));
  EXPECT_FALSE(IsCursorType("varchar", SQL_VARCHAR));
  EXPECT_TRUE(IsLargeTextType("CLOB"));
  EXPECT_TRUE(IsLargeTextType("nclob"));
  EXPECT_FALSE(IsLargeTextType("text"));
}

// Describes a parameter by the three fields the call text is checked against; the rest keep their
// defaults.
TProcParamDescription Param(int direction, const char* typeName, bool hidden = false) {
  TProcParamDescription param;
  param.direction = direction;
  param.typeName = typeName;
  param.hidden = hidden;
  return param;
}

TEST(Dialect, ProcedureCallsOfEachProduct) {
  // The hidden cursor at the end shows the difference between products: PostgreSQL's CALL needs a
  // marker for it, while the {call} form leaves it out.
  const std::vector<TProcParamDescription> typed = {Param(SQL_PARAM_INPUT, "int4"),
                                                    Param(SQL_PARAM_INPUT_OUTPUT, "character varying"),
                                                    Param(SQL_PARAM_OUTPUT, "refcursor", true)};
  // The return value is not an argument: the {call} form for SQL Server puts it in front as "? =",
  // and PostgreSQL's CALL drops it.
  const std::vector<TProcParamDescription> withReturn = {Param(SQL_RETURN_VALUE, "int"), Param(SQL_PARAM_INPUT, "int"),
                                                         Param(SQL_PARAM_INPUT, "MyType"),
                                                         Param(SQL_PARAM_OUTPUT, "REF CURSOR", true)};
  struct Case {
    TDbmsKind dbms;
    const std::vector<TProcParamDescription>* params;
    const char* text;
    bool typedMarkers;
  };
  const std::vector<TProcParamDescription> none;
  // typedMarkers is true when no marker lacks a cast. "MyType" and "REF CURSOR" get a bare "?" and
  // turn it false for the whole call, while a call without parameters has nothing uncast and stays
  // true. Without arguments PostgreSQL keeps the empty parentheses and the {call} form drops them.
  const Case cases[] = {
      {TDbmsKind::PostgreSQL, &typed, "CALL p(?::int4,?::character varying,?::refcursor)", true},
      {TDbmsKind::PostgreSQL, &withReturn, "CALL p(?::int,?,?)", false},
      {TDbmsKind::PostgreSQL, &none, "CALL p()", true},
      {TDbmsKind::SqlServer, &typed, "{call p(?,?)}", false},
      {TDbmsKind::SqlServer, &withReturn, "{? = call p(?,?)}", false},
      {TDbmsKind::Oracle, &none, "{call p}", false},
      {TDbmsKind::Unknown, &typed, "{call p(?,?)}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto call = ProcedureCall(c.dbms, "p", *c.params);
    EXPECT_EQ(call.text, c.text);
    EXPECT_EQ(call.typedMarkers, c.typedMarkers);
  }
  // Portal names such as this one hold blanks and angle brackets, so the name is quoted as an
  // identifier, with an inner quote doubled.
  EXPECT_EQ(CursorFetch("<unnamed portal 1>"), "FETCH ALL FROM \"<unnamed portal 1>\"");
  EXPECT_EQ(CursorFetch("a\"b"), "FETCH ALL FROM \"a\"\"b\"");
}

// Taking the lock answers at once with 1 or 0 in column L instead of waiting: PostgreSQL through
// its "try" function, the other two through a timeout of 0. In Oracle's answer 0 means granted and
// 4 that the session already holds the lock, so both count as taken.
TEST(Dialect, ImportLockOfEachProduct) {
  struct Case {
    TDbmsKind dbms;
    bool take;
    const char* sql;
    const char* param;
    TFieldType type;
    TValue value;
  };
  // Two processes shut each other out only if they ask for the same key, so changing one of these
  // values would let programs with the old and the new value import side by side. The first byte,
  // 0x51, is below 0x80, so the number is positive as a signed 64-bit integer.
  const TValue key(std::int64_t{0x51756F7276697849});  // "QuorvixI"
  const TValue id(std::int64_t{0x11767869});
  const TValue name(std::string("Quorvix import"));
  const Case cases[] = {
      {TDbmsKind::PostgreSQL, true, "SELECT CASE WHEN pg_try_advisory_lock(:key) THEN 1 ELSE 0 END AS \"L\"", "key",
       TFieldType::ftLargeint, key},
      {TDbmsKind::PostgreSQL, false, "SELECT pg_advisory_unlock(:key)", "key", TFieldType::ftLargeint, key},
      {TDbmsKind::SqlServer, true,
       "DECLARE @r int; EXEC @r = sp_getapplock @Resource = :name, @LockMode = 'Exclusive', @LockOwner = 'Session', "
       "@LockTimeout = 0; SELECT CASE WHEN @r >= 0 THEN 1 ELSE 0 END AS L",
       "name", TFieldType::ftString, name},
      {TDbmsKind::SqlServer, false, "EXEC sp_releaseapplock @Resource = :name, @LockOwner = 'Session'", "name",
       TFieldType::ftString, name},
      {TDbmsKind::Oracle, true,
       "SELECT CASE WHEN DBMS_LOCK.REQUEST(:id, 6, 0) IN (0, 4) THEN 1 ELSE 0 END AS L FROM dual", "id",
       TFieldType::ftInteger, id},
      {TDbmsKind::Oracle, false, "SELECT DBMS_LOCK.RELEASE(:id) AS L FROM dual", "id", TFieldType::ftInteger, id},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const auto statement = ImportLockStatement(c.dbms, c.take);
    // The statement is optional, and the lines below dereference it.
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->sql, c.sql);
    ASSERT_EQ(statement->params.size(), 1u);
    EXPECT_EQ(statement->params[0].Name(), c.param);
    EXPECT_EQ(statement->params[0].DataType(), c.type);
    EXPECT_EQ(statement->params[0].Value(), c.value);
  }
  // An unknown product has no lock statement, neither to take nor to release, so the caller must
  // check for an empty result before running it.
  EXPECT_FALSE(ImportLockStatement(TDbmsKind::Unknown, true));
  EXPECT_FALSE(ImportLockStatement(TDbmsKind::Unknown, false));
}

TEST(Dialect, ExecutePermissionQuestionOfEachProduct) {
  struct Case {
    TDbmsKind dbms;
    const char* sql;
  };
  // Each question gives one row with 1 or 0 in column A. In PostgreSQL several overloads may share
  // the name: bool_or says yes if one of them may be executed, and with no match it gives null,
  // which the CASE turns into 0. With an empty schema PostgreSQL looks for what is visible on the
  // search path, and SQL Server asks for the name without a prefix.
  const Case cases[] = {
      {TDbmsKind::PostgreSQL,
       "SELECT CASE WHEN bool_or(has_function_privilege(p.oid, 'EXECUTE')) THEN 1 ELSE 0 END AS \"A\" FROM pg_proc p "
       "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE p.proname = :name AND (n.nspname = :schema OR "
       "(:schema = '' AND pg_function_is_visible(p.oid)))"},
      {TDbmsKind::SqlServer,
       "SELECT HAS_PERMS_BY_NAME(CASE WHEN :schema = '' THEN QUOTENAME(:name) ELSE QUOTENAME(:schema) + '.' + "
       "QUOTENAME(:name) END, 'OBJECT', 'EXECUTE') AS A"},
      {TDbmsKind::Oracle,
       "SELECT CASE WHEN COUNT(*) > 0 THEN 1 ELSE 0 END AS A FROM ALL_PROCEDURES WHERE OBJECT_NAME = :name AND "
       "OWNER = :schema"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const auto statement = ExecutePermissionStatement(c.dbms, "cmdb", "prc_item");
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->sql, c.sql);
    // Two parameters, although SQL Server's text marks :name and :schema twice each: a repeated
    // marker shares one parameter.
    ASSERT_EQ(statement->params.size(), 2u);
    for (const auto& param : statement->params) EXPECT_EQ(param.DataType(), TFieldType::ftString) << param.Name();
    // The name comes first here, the reverse of the order in which the function takes its
    // arguments.
    EXPECT_EQ(statement->params[0].Name(), "name");
    EXPECT_EQ(statement->params[0].AsString(), "prc_item");
    EXPECT_EQ(statement->params[1].Name(), "schema");
    EXPECT_EQ(statement->params[1].AsString(), "cmdb");
  }
  // For an unknown product the question cannot be asked, and the empty result is different from an
  // answer of "no".
  EXPECT_FALSE(ExecutePermissionStatement(TDbmsKind::Unknown, "cmdb", "prc_item"));
}

}  // namespace
}  // namespace quorvix

// The two user-entry forms of a connection string, their parsing, and their translation
// for each driver family.
#include <gtest/gtest.h>

#include "Tools/Errors.h"
#include "db/ConnectionStrings.h"
#include "db/Dialect.h"
#include "support/ExpectThrow.h"

namespace quorvix {
namespace {

// Checks the count of parts first, because it decides whether parsing succeeds: below three the
// parser throws, while a fourth part, from an extra "/" in the password, is still accepted.
TEST(OracleConnectionString, PartsAndDirectMode) {
  struct Case {
    const char* text;
    int parts;
    bool direct;  // of the server text, when the text parses
  };
  // Two or more ":" in the server text mean direct mode; one or none does not. An empty user,
  // password or server is not counted, which is how "/tiger@ORCL" comes to 2.
  const Case cases[] = {
      {"scott/tiger@dbhost:1521:ORCL", 3, true},  // host, port and service
      {"scott/tiger@ORCL", 3, false},             // a client alias
      {"scott/tiger@dbhost:1521", 3, false},      // one ":" only
      {"scott/tiger@a:b:c:d", 3, true},           // three or more ":"
      {"/tiger@ORCL", 2, false},                  // empty user name
      {"scott/@ORCL", 2, false},                  // empty password
      {"scott/tiger@", 2, false},                 // empty server text
      {"scott/ti/ger@ORCL", 4, false},            // "/" inside the password
      {"scott/\"ti/g@r\"@h:1:S", 3, true},        // quoted password keeps its "/" and "@"
      {"", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OracleConnectionStringParts(c.text), c.parts);
    if (c.parts < 3) {
      EXPECT_THROW_WITH_MESSAGE(ParseOracleConnectionString(c.text), DatabaseError,
                                "El texto de conexión de Oracle necesita un usuario, una contraseña y un servidor "
                                "(usuario/contraseña@servidor)");
    } else {
      EXPECT_EQ(OracleDirectMode(ParseOracleConnectionString(c.text).server), c.direct);
    }
  }
}

TEST(OracleConnectionString, KeepsTheExactPassword) {
  // The user names and passwords hold the form's own separators. Building must quote them so that
  // parsing gives back the same text: an unquoted "u/v" would end the user at "u" and push the
  // rest into the password.
  const struct {
    const char* user;
    const char* password;
  } cases[] = {{"scott", "tiger"}, {"scott", "p/w@x"}, {"sc@tt", "a\"b"}, {"u/v", "/"}, {"u", "@@"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    const auto text = BuildOracleConnectionString(c.user, c.password, "h:1521:SVC");
    const auto login = ParseOracleConnectionString(text);
    EXPECT_EQ(login.user, c.user);
    EXPECT_EQ(login.password, c.password);
    EXPECT_EQ(login.server, "h:1521:SVC");
  }
  // Written without quotes, as the plain form puts it: user up to the first "/", server
  // after the last "@", the password in between.
  const auto login = ParseOracleConnectionString("scott/p@ss/w@rd@ORCL");
  // The first "/" ends "scott" and the last "@" starts "ORCL", so the separators left in the
  // middle belong to the password.
  EXPECT_EQ(login.password, "p@ss/w@rd");
  EXPECT_EQ(login.server, "ORCL");
}

TEST(SqlServerConnectionString, ParsesThePlainForm) {
  const auto login = ParseSqlServerConnectionString(
      "User ID=sa;Password=secret;Data Source=db01\\SQLEXPRESS;Initial Catalog=CMDB;"
      "Persist Security Info=True");
  EXPECT_EQ(login.user, "sa");
  EXPECT_EQ(login.password, "secret");
  EXPECT_EQ(login.dataSource, "db01\\SQLEXPRESS");
  EXPECT_EQ(login.initialCatalog, "CMDB");
}

TEST(SqlServerConnectionString, KeepsExactValuesWithSpecialCharacters) {
  // Each value goes in as both user and password. "x;Initial Catalog=other" would change the
  // database if it leaked out of its quotes, which is why the catalog is checked as well; " padded
  // " and "" show that outer blanks and an empty value survive.
  const char* values[] = {"a;b", "{x}",  "p}w", "k=v", " padded ", "\"q\"", "'s'", "x;Initial Catalog=other",
                          "",    "plain"};
  for (const char* value : values) {
    SCOPED_TRACE(value);
    const auto text = BuildSqlServerConnectionString(value, value, "host,1433", "CMDB");
    const auto login = ParseSqlServerConnectionString(text);
    EXPECT_EQ(login.user, value);
    EXPECT_EQ(login.password, value);
    EXPECT_EQ(login.dataSource, "host,1433");
    EXPECT_EQ(login.initialCatalog, "CMDB");
  }
}

TEST(SqlServerConnectionString, PlainFormWithSemicolonInPassword) {
  // Unquoted, as the plain form inserts it: a piece that is none of the form's keys
  // belongs to the value before it.
  const auto login = ParseSqlServerConnectionString(
      "User ID=sa;Password=pa;ss;x=y;Data Source=h;Initial Catalog=db;Persist Security Info=True");
  // Split at ";" the password gives "Password=pa", "ss" and "x=y". Neither "ss" nor "x" is a key
  // of the form, so both are joined back with their semicolons, until "Data Source" starts the
  // next value.
  EXPECT_EQ(login.password, "pa;ss;x=y");
  EXPECT_EQ(login.dataSource, "h");
  EXPECT_EQ(login.initialCatalog, "db");
}

TEST(OdbcTranslation, SqlServerFormPerDriver) {
  // The password needs braces for its ";" and has its own "}" doubled: "p;w}" becomes {p;w}}},
  // where the last brace closes the value. The port after the comma goes in an attribute of its
  // own for FreeTDS and PostgreSQL, but stays inside Server for Microsoft's driver.
  TSqlServerLogin login{"sa", "p;w}", "db01,1444", "CMDB"};
  EXPECT_EQ(OdbcConnectionString(login, "FreeTDS"),
            "Driver={FreeTDS};Server={db01};Port={1444};Database={CMDB};UID={sa};PWD={p;w}}};"
            "ClientCharset=UTF-8");
  EXPECT_EQ(OdbcConnectionString(login, "ODBC Driver 18 for SQL Server"),
            "Driver={ODBC Driver 18 for SQL Server};Server={db01,1444};Database={CMDB};UID={sa};"
            "PWD={p;w}}}");
  EXPECT_EQ(OdbcConnectionString(login, "PostgreSQL Unicode"),
            "Driver={PostgreSQL Unicode};Server=db01;Port=1444;Database=CMDB;UID=sa;PWD={p;w}}};"
            "FetchRefcursors=0;CommLog=0;Debug=0;Protocol=7.4-0");
  // A named instance has no comma and so no port, and the Port attribute is left out rather than
  // sent empty.
  login.dataSource = "db01\\SQLEXPRESS";
  EXPECT_EQ(OdbcConnectionString(login, "FreeTDS"),
            "Driver={FreeTDS};Server={db01\\SQLEXPRESS};Database={CMDB};UID={sa};PWD={p;w}}};"
            "ClientCharset=UTF-8");
}

TEST(OdbcTranslation, OracleFormPerDriver) {
  // In direct mode the three pieces between the colons are rearranged: Oracle's driver gets
  // //host:port/service in DBQ, and PostgreSQL gets them as Server, Port and Database.
  const TOracleLogin direct{"scott", "tiger", "dbhost:1521:ORCL"};
  EXPECT_EQ(OdbcConnectionString(direct, true, "Oracle 21 ODBC driver"),
            "Driver={Oracle 21 ODBC driver};DBQ={//dbhost:1521/ORCL};UID={scott};PWD={tiger}");
  EXPECT_EQ(OdbcConnectionString(direct, true, "PostgreSQL Unicode"),
            "Driver={PostgreSQL Unicode};Server=dbhost;Port=1521;Database=ORCL;UID=scott;PWD={tiger};"
            "FetchRefcursors=0;CommLog=0;Debug=0;Protocol=7.4-0");
  // An alias is resolved by the Oracle client, so it passes into DBQ unchanged.
  const TOracleLogin alias{"scott", "tiger", "ORCL"};
  EXPECT_EQ(OdbcConnectionString(alias, false, "Oracle 21 ODBC driver"),
            "Driver={Oracle 21 ODBC driver};DBQ={ORCL};UID={scott};PWD={tiger}");
}

TEST(OdbcTranslation, PostgresValuesThatNeedQuotingGoThroughLibpq) {
  // The blank, ";" and "'" keep the user and the database out of plain attributes. They go into
  // pqopt as libpq settings in single quotes, with the inner quote escaped by a backslash, and the
  // braces around it all keep the semicolons from ending the attribute. The password stays in PWD.
  const TSqlServerLogin login{"we;ird'u", "pw", "h", "d b;x"};
  EXPECT_EQ(OdbcConnectionString(login, "PostgreSQL Unicode"),
            "Driver={PostgreSQL Unicode};Server=h;pqopt={dbname='d b;x' user='we;ird\\'u'};PWD={pw};"
            "FetchRefcursors=0;CommLog=0;Debug=0;Protocol=7.4-0");
}

TEST(OdbcTranslation, SettingsAttributesFollowAndNeverReplacePageTwo) {
  const std::string own = "Driver={ODBC Driver 18 for SQL Server};Server={db01};Database={CMDB};UID={sa};PWD={pw}";
  struct Case {
    const char* extra;
    const char* added;
  };
  // Names are compared without regard to case, and other spellings of the login's attributes, such
  // as "user id" or "Address", are dropped too. A ";" inside braces does not end an attribute, and
  // "}}" does not close them. A piece with no "=" or no name is left out, while "Key=" with an
  // empty value is kept.
  const Case cases[] = {
      {"", ""},
      {"TrustServerCertificate=yes", ";TrustServerCertificate=yes"},
      {" Encrypt = {yes;really} ; TrustServerCertificate=yes ;", ";Encrypt = {yes;really};TrustServerCertificate=yes"},
      {"Server=evil;uid=root;Password={x};user id=a;Data Source=b;DATABASE=c;Port=1;DSN=d;Address=e", ""},
      {"App={a}}b;c};Driver={Other};MultiSubnetFailover=Yes", ";App={a}}b;c};MultiSubnetFailover=Yes"},
      {"NoValue;=empty;Key=", ";Key="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithExtraAttributes(own, c.extra), own + c.added) << c.extra;
  }
  // What the program's string sets for the driver stays too.
  EXPECT_EQ(WithExtraAttributes("Driver={PostgreSQL Unicode};Server=h;FetchRefcursors=0", "fetchrefcursors=1;A=b"),
            "Driver={PostgreSQL Unicode};Server=h;FetchRefcursors=0;A=b");
}

// The family is read from the driver's name and decides which form of connection string is built.
// A name that fits none of the four families gives Other instead of an error.
TEST(OdbcTranslation, DriverFamilies) {
  EXPECT_EQ(DriverFamilyOf("FreeTDS"), TDriverFamily::FreeTds);
  EXPECT_EQ(DriverFamilyOf("ODBC Driver 17 for SQL Server"), TDriverFamily::MicrosoftSqlServer);
  EXPECT_EQ(DriverFamilyOf("Oracle in instantclient_21_12"), TDriverFamily::Oracle);
  EXPECT_EQ(DriverFamilyOf("PostgreSQL ANSI"), TDriverFamily::PostgreSQL);
  EXPECT_EQ(DriverFamilyOf("SQLite3"), TDriverFamily::Other);
}

}  // namespace
}  // namespace quorvix

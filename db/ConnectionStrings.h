#pragma once

#include <string>
#include <string_view>

namespace quorvix {

// The two connection-string forms that users' entries build and their parsing; their
// translation into the connection string of each ODBC driver is in Dialect.h.
//
// SQL Server: "User ID=<user>;Password=<password>;Data Source=<server>;
// Initial Catalog=<database>;Persist Security Info=True". A value that holds ";", "{",
// "}", "=", a quote or outer blanks is written in braces with "}" doubled ({a;b}}c}).
//
// Oracle: "<user>/<password>@<server>". A user or password that holds "/", "@" or a
// double quote is written in double quotes with the quote doubled ("p/w@x").

struct TSqlServerLogin {
  std::string user;
  std::string password;
  std::string dataSource;  // host, host\instance or host,port
  std::string initialCatalog;
};

struct TOracleLogin {
  std::string user;
  std::string password;
  std::string server;  // a client alias, or host:port:service
};

std::string BuildSqlServerConnectionString(std::string_view user, std::string_view password, std::string_view server,
                                           std::string_view database);
std::string BuildOracleConnectionString(std::string_view user, std::string_view password, std::string_view server);

TSqlServerLogin ParseSqlServerConnectionString(std::string_view text);

// The parts of an Oracle string: maximal runs of characters other than "/" and "@"
// (a double-quoted run counts as characters); empty runs are not parts.
int OracleConnectionStringParts(std::string_view text);
// Raises DatabaseError, before anything connects, when the text has fewer than three
// parts or no user, password or server.
TOracleLogin ParseOracleConnectionString(std::string_view text);
// Direct mode: the server text holds at least two ":" (host:port:service).
bool OracleDirectMode(std::string_view serverText);

// An ODBC attribute value in braces, "}" doubled.
std::string OdbcBraced(std::string_view value);
// Whether a value must go in braces: it holds ";", "{", "}" or "=", starts with a quote,
// or has a blank at either end.
bool NeedsBraces(std::string_view value);

// The driver's connection string with the attributes a settings file adds for the engine
// ("key=value;key={value}"), after the program's own. An attribute whose key the string
// holds already, or that names a data source, the server, port, database, user or
// password under any of their usual keys, is left out: the entries of page two decide
// those.
std::string WithExtraAttributes(const std::string& odbcText, std::string_view extra);

}  // namespace quorvix

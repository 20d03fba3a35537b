#pragma once

#include <filesystem>
#include <string>

#include "db/DBManagerClass.h"
#include "support/Sandbox.h"

namespace quorvix::test {

// The two connection strings a user's entries build, reaching the fresh database through
// the PostgreSQL driver: "User ID=..;Password=..;Data Source=host,port;Initial Catalog=db;
// Persist Security Info=True" and "user/password@host:port:db".
std::string SqlFormConnectionString(const FreshDatabase& db);
std::string OracleFormConnectionString(const FreshDatabase& db);
// The form for an engine name: "SQL" gives the first, anything else the second.
std::string ConnectionStringFor(const FreshDatabase& db, const std::string& engine);
// The same with another login.
std::string ConnectionStringFor(const FreshDatabase& db, const std::string& engine, const std::string& user,
                                const std::string& password);

// The engine's connection string to the database through another loopback port (a
// RoundTripCounter's).
std::string ConnectionStringThrough(const FreshDatabase& db, const std::string& engine, int port);

// A settings folder (made once per process) whose vskSettings.ini names the PostgreSQL
// driver for both engines ([ODBC] SQL= and ORACLE=).
const std::filesystem::path& SandboxSettingsFolder();

// Releases any earlier manager, points a fresh one at the sandbox settings and connects
// it to the database with the engine's connection string ("SQL" or "ORACLE").
TDBManager& ConnectSandbox(const FreshDatabase& db, const std::string& engine);

}  // namespace quorvix::test

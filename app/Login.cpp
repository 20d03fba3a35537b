#include "app/Login.h"

#include <chrono>

#include "app/ConnectionFailure.h"
#include "db/ConnectionStrings.h"

namespace quorvix {

std::string LoginConnectionString(const std::string& engine, const std::string& user, const std::string& password,
                                  const std::string& server, const std::string& database) {
  if (engine == "SQL") return BuildSqlServerConnectionString(user, password, server, database);
  return BuildOracleConnectionString(user, password, server);
}

void ConnectManager(TDBManager& manager, const std::string& connectionString, const std::string& engine,
                    const std::string& server) {
  const auto started = std::chrono::steady_clock::now();
  try {
    manager.Connect(connectionString, engine);
  } catch (const DatabaseError& error) {
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - started;
    throw DatabaseError(ConnectionFailureText(server, manager.LoginTimeout(), error, waited), error.Records());
  }
}

}  // namespace quorvix

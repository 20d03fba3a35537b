#include "app/Login.h"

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
  try {
    manager.Connect(connectionString, engine);
  } catch (const DatabaseError& error) {
    throw DatabaseError(ConnectionFailureText(server, manager.LoginTimeout(), error), error.Records());
  }
}

}  // namespace quorvix

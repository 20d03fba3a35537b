#pragma once

#include <string>

#include "db/DBManagerClass.h"

namespace quorvix {

// The connection string page two's entries build for the engine: the SQL Server form for
// "SQL", the Oracle form (without a database) otherwise. Values holding the forms'
// separators are quoted, so that no entry can break the string or add settings to it;
// plain values come out exactly as typed.
std::string LoginConnectionString(const std::string& engine, const std::string& user, const std::string& password,
                                  const std::string& server, const std::string& database);

// Connects the manager with the string; a failed login raises DatabaseError with the
// text that names the server (ConnectionFailureText), never the password.
void ConnectManager(TDBManager& manager, const std::string& connectionString, const std::string& engine,
                    const std::string& server);

}  // namespace quorvix

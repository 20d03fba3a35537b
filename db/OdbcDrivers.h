#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "db/Connection.h"

namespace quorvix {

// The ODBC drivers the driver manager knows (odbcinst), by name.
std::vector<std::string> InstalledOdbcDrivers();

// The ODBC driver for an engine. In this order: the environment variable
// QUORVIX_ODBC_SQL or QUORVIX_ODBC_ORACLE; the key "SQL" or "ORACLE" of section "ODBC"
// in the settings folder's file (SettingsFile: its vskSettings.ini, else the packaged
// default); the first installed driver that fits (SQL Server:
// "ODBC Driver 18 for SQL Server", "ODBC Driver 17 for SQL Server", then FreeTDS;
// Oracle: a driver whose name holds "Oracle"), as TEngineDialect lists them. Raises
// DatabaseError when none fits.
std::string ChooseOdbcDriver(TEngineKind engine, const std::filesystem::path& settingsFolder);

// The same choice from given candidates (for tests): the named driver when not empty,
// else the first installed one that fits; "" when none does.
std::string PickOdbcDriver(TEngineKind engine, const std::string& named, const std::vector<std::string>& installed);

}  // namespace quorvix

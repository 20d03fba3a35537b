#include "db/OdbcDrivers.h"

#include <cstdlib>

#include "db/ConnectionStrings.h"
#include "db/Odbc.h"
#include "db/Params.h"
#include "Tools/Settings.h"

namespace quorvix {
namespace {

const char* EngineKey(TEngineKind engine) { return engine == TEngineKind::SqlServer ? "SQL" : "ORACLE"; }

std::string DriverFromSettings(TEngineKind engine, const std::filesystem::path& folder) {
  return ReadSetting(folder, "ODBC", EngineKey(engine));
}

}  // namespace

std::vector<std::string> InstalledOdbcDrivers() {
  std::vector<std::string> names;
  const odbc::Handle env = odbc::NewEnvironment();
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLWCHAR name[256];
    SQLWCHAR attributes[1024];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    const SQLRETURN rc = SQLDriversW(env.Get(), direction, name, 256, &nameLength, attributes,
                                     1024, &attributesLength);
    if (!SQL_SUCCEEDED(rc)) break;
    names.push_back(odbc::ToUtf8(name, static_cast<std::size_t>(std::min<SQLSMALLINT>(nameLength, 255))));
    direction = SQL_FETCH_NEXT;
  }
  return names;
}

std::string PickOdbcDriver(TEngineKind engine, const std::string& named,
                           const std::vector<std::string>& installed) {
  if (!named.empty()) return named;
  if (engine == TEngineKind::SqlServer) {
    for (const char* preferred : {"ODBC Driver 18 for SQL Server", "ODBC Driver 17 for SQL Server"}) {
      for (const auto& name : installed) {
        if (SameName(name, preferred)) return name;
      }
    }
    for (const auto& name : installed) {
      if (DriverFamilyOf(name) == TDriverFamily::MicrosoftSqlServer) return name;
    }
    for (const auto& name : installed) {
      if (DriverFamilyOf(name) == TDriverFamily::FreeTds) return name;
    }
    return {};
  }
  for (const auto& name : installed) {
    if (DriverFamilyOf(name) == TDriverFamily::Oracle) return name;
  }
  return {};
}

std::string ChooseOdbcDriver(TEngineKind engine, const std::filesystem::path& settingsFolder) {
  std::string named;
  const char* variable = engine == TEngineKind::SqlServer ? "QUORVIX_ODBC_SQL" : "QUORVIX_ODBC_ORACLE";
  if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
    named = value;
  } else {
    named = DriverFromSettings(engine, settingsFolder);
  }
  std::string driver = PickOdbcDriver(engine, named, named.empty() ? InstalledOdbcDrivers()
                                                                   : std::vector<std::string>{});
  if (driver.empty()) {
    throw DatabaseError(engine == TEngineKind::SqlServer
                            ? "No hay instalado ningún controlador ODBC para SQL Server (FreeTDS u ODBC Driver 17/18 for SQL Server)"
                            : "No hay instalado ningún controlador ODBC para Oracle");
  }
  return driver;
}

}  // namespace quorvix

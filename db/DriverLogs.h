#pragma once

// psqlODBC writes a communication log into /tmp whenever no open connection says
// otherwise (at every disconnect, for one), following the driver registrations, and
// Debian registers it with that log on. The program turns the drivers' own logs off for
// its process, never touching the installed registrations.

#include <string>
#include <string_view>

namespace quorvix::odbc {

// The registrations (odbcinst.ini text) with each driver's trace and communication log
// (keys Debug and CommLog, in any case) set to 0; every other line as it was.
std::string WithDriverLogsOff(std::string_view registrations);

// Once per process, before the first ODBC call: when the installed registrations turn a
// driver log on, the driver manager is pointed at a copy of them, held in memory only,
// with the logs off. Anything that stands in the way leaves the registrations as they are.
void KeepDriverLogsOff();

}  // namespace quorvix::odbc

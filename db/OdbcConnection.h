#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/Odbc.h"
#include "db/Statement.h"

namespace quorvix {

// The ODBC side of a TDBConnection.
struct TDBConnection::Native {
  odbc::Handle env;
  odbc::Handle dbc;
  bool open = false;
  // PostgreSQL without the autocommit saving: the driver runs with auto-commit off and
  // the layer commits after each statement.
  bool layerCommits = false;
  std::string searchEscape;  // escape character of catalog search patterns
  // Statements prepared once and run again by their text; freed before the disconnect.
  std::map<std::string, odbc::Handle> prepared;
  // Writes kept back while deferring (TDBConnection::SetDeferring), in the order they
  // were made.
  std::vector<odbc::KeptStatement> deferred;
  // A call kept to go in the COMMIT's message for its answer (TDBConnection::SetAsking),
  // and that answer once it came, until the same call takes it or another statement goes.
  std::optional<odbc::KeptStatement> asked;
  // Calls kept to go after the next statement, in its message (TDBConnection::
  // SetFollowing), in their order.
  std::vector<odbc::KeptStatement> followers;
  // Answers of asked and following calls, each until the same call takes it or another
  // statement goes.
  std::vector<odbc::KeptStatement> answered;
};

}  // namespace quorvix

#pragma once

#include <string>

namespace quorvix {

// The next id value for a table, handed out by the database (ASC_SEQUENCE_ADM through
// the database manager's current connection). Errors pass to the caller.
int NextSequenceValue(const std::string& tableName);

}  // namespace quorvix

#pragma once

#include <optional>

#include "db/DBManagerClass.h"
#include "db/StoredProcComponent.h"

namespace quorvix {

// Whether the manager's login may run the described procedure, asked of the database
// product that answered (ExecutePermissionStatement in Dialect.h). None where the product
// cannot tell, or where the question itself fails (a view the login may not read, say).
// Only reads.
std::optional<bool> MayExecute(TDBManager& manager, const TProcDescription& procedure);

}  // namespace quorvix

#include "db/ExecutePermission.h"

#include "db/DatabaseError.h"

namespace quorvix {
namespace {

// The question for the product, answering 1 or 0 (or null) in column A; none where the
// product has no way to tell.
std::unique_ptr<TQuery> PermissionQuery(TDBManager& manager, TDbmsKind dbms, const TProcDescription& procedure) {
  auto query = manager.CreateQuery();
  switch (dbms) {
    case TDbmsKind::PostgreSQL:
      manager.SetQuerySQL(*query,
                          "SELECT CASE WHEN bool_or(has_function_privilege(p.oid, 'EXECUTE')) THEN 1 ELSE 0 END "
                          "AS \"A\" FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                          "WHERE p.proname = :name AND (n.nspname = :schema OR (:schema = '' AND "
                          "pg_function_is_visible(p.oid)))");
      break;
    case TDbmsKind::SqlServer:
      manager.SetQuerySQL(*query, "SELECT HAS_PERMS_BY_NAME(CASE WHEN :schema = '' THEN QUOTENAME(:name) "
                                  "ELSE QUOTENAME(:schema) + '.' + QUOTENAME(:name) END, 'OBJECT', 'EXECUTE') AS A");
      break;
    case TDbmsKind::Oracle:
      manager.SetQuerySQL(*query, "SELECT CASE WHEN COUNT(*) > 0 THEN 1 ELSE 0 END AS A FROM ALL_PROCEDURES "
                                  "WHERE OBJECT_NAME = :name AND OWNER = :schema");
      break;
    default:
      return nullptr;
  }
  query->ParamByName("name").SetAsString(procedure.name);
  query->ParamByName("schema").SetAsString(procedure.schema);
  return query;
}

}  // namespace

std::optional<bool> MayExecute(TDBManager& manager, const TProcDescription& procedure) {
  const auto& connection = manager.GetConnection();
  if (!connection) throw DatabaseError(kNotConnected);
  auto query = PermissionQuery(manager, connection->Dbms(), procedure);
  if (!query) return std::nullopt;
  try {
    manager.ExecuteQuery(*query);
  } catch (const DatabaseError&) {
    if (!connection->Connected()) throw;
    return std::nullopt;
  }
  if (query->IsEmpty() || query->FieldByName("A").IsNull()) return std::nullopt;
  return query->FieldByName("A").AsInteger() == 1;
}

}  // namespace quorvix

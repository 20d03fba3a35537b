#pragma once

#include <memory>

#include "domain/UClassUser.h"

namespace quorvix {

// Users by user id (PRC_USERS). Errors pass to the caller.
class TUsersCatalogue {
public:
  static TUsersCatalogue& Instance();

  TUsersCatalogue(const TUsersCatalogue&) = delete;
  TUsersCatalogue& operator=(const TUsersCatalogue&) = delete;

  // A new user holding its profile, its immediate boss (id and name only) and its ten
  // location and position codes; none when the procedure returns no row.
  std::unique_ptr<TUser> GetUserById(int userId);

private:
  TUsersCatalogue() = default;
};

}  // namespace quorvix

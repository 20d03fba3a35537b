#pragma once

#include <string>

#include "Tools/UTypeCommon.h"
#include "domain/UClassConfigurationItem.h"
#include "domain/UClassProfileItem.h"

namespace quorvix {

// The configuration item store (PRC_CONFIGURATION_ITEM): the duplicate-name check and the
// write of an item together with its location profile. The caller keeps the records.
class TConfigurationItemCatalogue {
public:
  static TConfigurationItemCatalogue& Instance();

  TConfigurationItemCatalogue(const TConfigurationItemCatalogue&) = delete;
  TConfigurationItemCatalogue& operator=(const TConfigurationItemCatalogue&) = delete;

  // True when the procedure reports the name as taken (option "AF" for mode 1, "AG" for
  // any other). A call that fails answers false: the name counts as free.
  bool ExistsByName(int itemId, const std::string& name, int mode);

  // Writes the item and (unless deleting) its profile, then reads the ids the procedure
  // returned into CIId and ProfileId. False when the error code is greater than 0.
  // Errors pass to the caller.
  bool SaveItem(TItemCI& item, TProfileItem& profile, TOperation operation, std::string& errorMessage, int& errorCode);
  bool InsertItem(TItemCI& item, TProfileItem& profile, std::string& errorMessage, int& errorCode);

private:
  TConfigurationItemCatalogue() = default;
};

}  // namespace quorvix

#pragma once

#include <memory>

#include "domain/UClassProvider.h"

namespace quorvix {

// Providers by vendor id (PRC_KRX_PROVIDER). Errors pass to the caller.
class TProviderCatalogue {
public:
  static TProviderCatalogue& Instance();

  TProviderCatalogue(const TProviderCatalogue&) = delete;
  TProviderCatalogue& operator=(const TProviderCatalogue&) = delete;

  // A new provider with its city and country codes (none where the catalogue has no code
  // of that value), or none when the procedure returns no row.
  std::unique_ptr<TProvider> GetProviderById(int vendorId);

private:
  TProviderCatalogue() = default;
};

}  // namespace quorvix

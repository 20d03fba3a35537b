#pragma once

#include <memory>

#include "db/MyStoredProc.h"
#include "domain/UClassMeasureUnit.h"

namespace quorvix {

// Measure units by numeric code (PRC_KRX_CATALOG, kind "MEASURE_UNIT"). Errors pass to
// the caller.
class TMeasureUnitCatalogue {
public:
  static TMeasureUnitCatalogue& Instance();

  TMeasureUnitCatalogue(const TMeasureUnitCatalogue&) = delete;
  TMeasureUnitCatalogue& operator=(const TMeasureUnitCatalogue&) = delete;

  // Fills the caller's record from the unit's row; leaves it as it was when there is
  // none. The wrapper and its rows are kept until the next call.
  void FillMeasureUnitById(int code, TMeasureUnit& unit);

private:
  TMeasureUnitCatalogue() = default;

  std::unique_ptr<TMyStoredProc> fillMeasureUnit_;
};

}  // namespace quorvix

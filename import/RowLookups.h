#pragma once

#include <memory>
#include <optional>
#include <string>

#include "domain/UCatalogueReference.h"
#include "domain/UClassCICategoryItem.h"
#include "domain/UClassMeasureUnit.h"
#include "domain/UClassProvider.h"
#include "domain/UClassReferenceLookup.h"
#include "domain/UClassStatusApp.h"
#include "domain/UClassUser.h"

namespace quorvix {

using FindOperation = std::unique_ptr<TReferenceLookup> (TReferenceCatalogue::*)(const std::string&);

// What the column rules ask of the run in hand: names resolved or added, records read
// (each once a run), the chosen category and the run log. The wizard answers in a real
// run (TWizardLookups); the rules decide what to ask and what a missing answer means.
class TRowLookups {
public:
  virtual ~TRowLookups() = default;

  // The code value of the name in the kind's catalogue, the name added first when the
  // catalogue has none.
  virtual std::string ResolveCode(const std::string& name, TCatalogueKind kind) = 0;
  // The code's record, read with the catalogue's find; none when it has no record.
  virtual std::unique_ptr<TReferenceLookup> CodeRecord(TCatalogueKind kind, const std::string& codeValue,
                                                       FindOperation find) = 0;
  // The status's id, -1 when the catalogue has no status of that name.
  virtual int FindStatusId(const std::string& name) = 0;
  // Adds the status, linked to the category, into status.
  virtual void CreateStatus(const std::string& name, TStatusApp& status, int categoryId) = 0;
  virtual std::unique_ptr<TStatusApp> StatusById(int statusId) = 0;
  // The id of the project's vendor of that name; none when the project has none.
  virtual std::optional<int> FindVendorId(const std::string& company) = 0;
  virtual std::unique_ptr<TProvider> ProviderById(int vendorId) = 0;
  // The user's id into userId; false when there is no user of that name.
  virtual bool FindUserId(const std::string& name, int& userId) = 0;
  virtual std::unique_ptr<TUser> UserById(int userId) = 0;
  virtual std::unique_ptr<TMeasureUnit> MeasureUnitByCode(int unitCode) = 0;
  virtual int CategoryId() const = 0;
  virtual std::unique_ptr<TCategoryItem> CategoryById(int categoryId) = 0;
  // A line of the run log.
  virtual void SaveError(const std::string& line) = 0;
};

}  // namespace quorvix

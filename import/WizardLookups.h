#pragma once

#include "app/FrmFirstStep.h"
#include "import/RowLookups.h"

namespace quorvix {

// The column rules' questions answered by the wizard in its run: lookups and additions
// through its operations, records read through the catalogues and kept in the run cache.
class TWizardLookups final : public TRowLookups {
public:
  explicit TWizardLookups(TFrmWizard& wizard) : wizard_(wizard) {}

  std::string ResolveCode(const std::string& name, TCatalogueKind kind) override;
  std::unique_ptr<TReferenceLookup> CodeRecord(TCatalogueKind kind, const std::string& codeValue,
                                               FindOperation find) override;
  int FindStatusId(const std::string& name) override;
  void CreateStatus(const std::string& name, TStatusApp& status, int categoryId) override;
  std::unique_ptr<TStatusApp> StatusById(int statusId) override;
  std::optional<int> FindVendorId(const std::string& company) override;
  std::unique_ptr<TProvider> ProviderById(int vendorId) override;
  bool FindUserId(const std::string& name, int& userId) override;
  std::unique_ptr<TUser> UserById(int userId) override;
  std::unique_ptr<TMeasureUnit> MeasureUnitByCode(int unitCode) override;
  int CategoryId() const override;
  std::unique_ptr<TCategoryItem> CategoryById(int categoryId) override;
  void SaveError(const std::string& line) override;

private:
  TFrmWizard& wizard_;
};

}  // namespace quorvix

#pragma once

#include <memory>
#include <string>

#include "Tools/UTypeCommon.h"
#include "db/MyStoredProc.h"
#include "domain/UClassReferenceLookup.h"

namespace quorvix {

// The codes of the reference catalogues (PRC_KRX_CATALOG), one kind at a time. Errors
// pass to the caller.
class TReferenceCatalogue {
public:
  static TReferenceCatalogue& Instance();

  TReferenceCatalogue(const TReferenceCatalogue&) = delete;
  TReferenceCatalogue& operator=(const TReferenceCatalogue&) = delete;

  // A new record for the code of that value, or none when the kind has no such code.
  std::unique_ptr<TReferenceLookup> FindCode(const std::string& codeValue, TCatalogueKind kind);

  // Writes the code; CodeValue then holds the value the procedure returned (the new
  // code's value on Insert). False when the error code is greater than 0. The wrapper is
  // kept until the next call.
  bool SaveCode(TReferenceLookup& code, TCatalogueKind kind, TOperation operation, std::string& errorMessage,
                int& errorCode);

  std::unique_ptr<TReferenceLookup> FindNumberDep(const std::string& codeValue);
  std::unique_ptr<TReferenceLookup> FindDepartment(const std::string& codeValue);
  std::unique_ptr<TReferenceLookup> FindFloor(const std::string& codeValue);
  std::unique_ptr<TReferenceLookup> FindCountry(const std::string& codeValue);
  std::unique_ptr<TReferenceLookup> FindCity(const std::string& codeValue);
  std::unique_ptr<TReferenceLookup> FindSite(const std::string& codeValue);
  std::unique_ptr<TReferenceLookup> FindBuilding(const std::string& codeValue);
  std::unique_ptr<TReferenceLookup> FindCompany(const std::string& codeValue);
  std::unique_ptr<TReferenceLookup> FindBrand(const std::string& codeValue);
  std::unique_ptr<TReferenceLookup> FindMeasureUnit(const std::string& codeValue);
  std::unique_ptr<TReferenceLookup> FindCostCenter(const std::string& codeValue);

  bool InsertNumberDep(TReferenceLookup& code, std::string& errorMessage, int& errorCode);
  bool InsertDepartment(TReferenceLookup& code, std::string& errorMessage, int& errorCode);
  bool InsertFloor(TReferenceLookup& code, std::string& errorMessage, int& errorCode);
  bool InsertCountry(TReferenceLookup& code, std::string& errorMessage, int& errorCode);
  bool InsertCity(TReferenceLookup& code, std::string& errorMessage, int& errorCode);
  bool InsertSite(TReferenceLookup& code, std::string& errorMessage, int& errorCode);
  bool InsertBuilding(TReferenceLookup& code, std::string& errorMessage, int& errorCode);
  bool InsertCompany(TReferenceLookup& code, std::string& errorMessage, int& errorCode);
  bool InsertBrand(TReferenceLookup& code, std::string& errorMessage, int& errorCode);
  bool InsertMeasureUnit(TReferenceLookup& code, std::string& errorMessage, int& errorCode);
  bool InsertCiProfile(TReferenceLookup& code, std::string& errorMessage, int& errorCode);
  bool InsertModel(TReferenceLookup& code, std::string& errorMessage, int& errorCode);

private:
  TReferenceCatalogue() = default;
  bool InsertCode(TReferenceLookup& code, TCatalogueKind kind, std::string& errorMessage, int& errorCode) {
    return SaveCode(code, kind, TOperation::Insert, errorMessage, errorCode);
  }

  std::unique_ptr<TMyStoredProc> saveCode_;
};

}  // namespace quorvix

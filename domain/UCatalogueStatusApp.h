#pragma once

#include <memory>
#include <string>

#include "Tools/UTypeCommon.h"
#include "db/DataSet.h"
#include "db/MyStoredProc.h"
#include "domain/UClassStatusApp.h"

namespace quorvix {

// Statuses and their links to CI categories (PRC_KRX_STATUS, PRC_CI_STATUSBYCATEGORY).
// Reads let every error pass; the writes turn any error into false.
class TStatusAppCatalogue {
public:
  static TStatusAppCatalogue& Instance();

  TStatusAppCatalogue(const TStatusAppCatalogue&) = delete;
  TStatusAppCatalogue& operator=(const TStatusAppCatalogue&) = delete;

  // A new status, or none when the procedure returns no row.
  std::unique_ptr<TStatusApp> GetStatusById(int statusId);
  // Fills the record from the status's row; leaves it as it was when there is none.
  void FillStatusById(int statusId, TStatusApp& status);

  // Writes the status; StatusId then holds the id the procedure returned. True when the
  // error code is 0; false also when the call raised, the code and message then holding
  // what had been read before.
  bool SaveStatus(TStatusApp& status, int projectId, TOperation operation, std::string& errorMessage, int& errorCode);
  bool InsertStatus(TStatusApp& status, int projectId, std::string& errorMessage, int& errorCode);

  // Links a status to a CI category (or, with Delete, unlinks it). Errors as SaveStatus.
  bool SaveStatusCategory(int statusId, int categoryId, TOperation operation, std::string& errorMessage,
                          int& errorCode);
  bool AddStatusToCategory(int statusId, int categoryId, std::string& errorMessage, int& errorCode);

  // The statuses linked to the category (columns stat_id, fl_int_category_id, ...). The
  // result set stays valid until the next call of this operation.
  TDataSet& GetStatusesByCategory(int categoryId, int projectId);

private:
  TStatusAppCatalogue() = default;

  std::unique_ptr<TMyStoredProc> statusesByCategory_;
};

}  // namespace quorvix

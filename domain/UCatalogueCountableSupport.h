#pragma once

#include <string>

#include "Tools/UTypeCommon.h"

namespace quorvix {

// Links between configuration items and their supporting documents
// (PRC_COUNTABLE_SUPPORT). What document types 1 and 2 stand for is the database's.
class TCountableSupportCatalogue {
public:
  static TCountableSupportCatalogue& Instance();

  TCountableSupportCatalogue(const TCountableSupportCatalogue&) = delete;
  TCountableSupportCatalogue& operator=(const TCountableSupportCatalogue&) = delete;

  // True when the error code is 0 after the call. A call that raises gives false; the code
  // and message then hold what had been read before.
  bool SaveSupportDocument(int supportDocumentId, int itemId, TOperation operation, int documentType,
                           std::string& errorMessage, int& errorCode);
  bool AddSupportDocType1(int supportDocumentId, int itemId, std::string& errorMessage, int& errorCode);
  bool AddSupportDocType2(int supportDocumentId, int itemId, std::string& errorMessage, int& errorCode);

private:
  TCountableSupportCatalogue() = default;
};

}  // namespace quorvix

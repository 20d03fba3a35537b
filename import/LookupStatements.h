#pragma once

#include <string>

#include "Tools/UTypeCommon.h"

namespace quorvix {

// The statements the run turns a name of the sheet into the CMDB's key with, each beside
// the one that lists every name it turns (the template's drop-downs): a name offered is a
// name the run finds, without a "no existe" line and without adding anything.

// The status category every status of the import belongs to.
inline constexpr int ImportStatusCategory = 5;
// :category, :name → stat_id.
inline constexpr const char* StatusLookup =
    "SELECT stat_id FROM KRX_STATUS WHERE stat_app_category = :category AND stat_name = :name ORDER BY stat_id";
// :category → every stat_name StatusLookup finds.
inline constexpr const char* StatusNames =
    "SELECT DISTINCT stat_name FROM KRX_STATUS WHERE stat_app_category = :category ORDER BY stat_name";

// :name → CODUSUARIO.
inline constexpr const char* UserLookup = "SELECT CODUSUARIO FROM USUARIOS WHERE UNAME = :name ORDER BY CODUSUARIO";
// Every UNAME UserLookup finds.
inline constexpr const char* UserNames = "SELECT DISTINCT UNAME FROM USUARIOS WHERE UNAME IS NOT NULL ORDER BY UNAME";

// :code (and :kind, but for cost centres) → CODE_VALUE: the code value of a name in the
// kind's catalogue; a cost centre's id in COST_CENTER.
std::string CodeLookup(TCatalogueKind kind);
// :kind → every name CodeLookup turns into a code value whose code record the catalogue
// has (TReferenceCatalogue::FindCode): a cost centre needs a code of its kind whose value
// is its id.
std::string CodeNames(TCatalogueKind kind);

}  // namespace quorvix

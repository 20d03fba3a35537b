/*
 * Gives the SQL that turns a catalogue name into its code value and the SQL that lists the names
 * it can turn; cost centres take their own branch in both.
 */
#include "import/LookupStatements.h"

namespace quorvix {

std::string CodeLookup(TCatalogueKind kind) {
  if (kind == TCatalogueKind::CostCenter) {
    return "SELECT cost_center_id AS CODE_VALUE FROM COST_CENTER WHERE cost_center_id = :code";
  }
  // QueryCode reads only the first row, so the order settles duplicates: of two codes named alike
  // under one kind, the lower code_id wins.
  return "SELECT c.code_value AS CODE_VALUE FROM krx_catalog_code c "
         "JOIN krx_catalog k ON c.code_cata_id = k.cata_id "
         "WHERE k.cata_description = :kind AND c.code_additional = :code ORDER BY c.code_id";
}

std::string CodeNames(TCatalogueKind kind) {
  if (kind == TCatalogueKind::CostCenter) {
    return "SELECT DISTINCT cc.cost_center_id FROM COST_CENTER cc "
           "JOIN krx_catalog_code c ON c.code_value = cc.cost_center_id "
           "JOIN krx_catalog k ON c.code_cata_id = k.cata_id "
           "WHERE k.cata_description = :kind ORDER BY cc.cost_center_id";
  }
  return "SELECT DISTINCT c.code_additional FROM krx_catalog_code c "
         "JOIN krx_catalog k ON c.code_cata_id = k.cata_id "
         "WHERE k.cata_description = :kind AND c.code_additional IS NOT NULL ORDER BY c.code_additional";
}

}  // namespace quorvix

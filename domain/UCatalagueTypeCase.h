#pragma once

#include <string>

#include "domain/UOpenResultSet.h"

namespace quorvix {

// Additional-field definitions of a project (read), their list options and the values
// items hold in them, through PRC_KRX_ADDITIONAL_FIELDS. No state of its own.
class TCatalogueTypeCase {
public:
  static TCatalogueTypeCase& Instance();
  TCatalogueTypeCase(const TCatalogueTypeCase&) = delete;
  TCatalogueTypeCase& operator=(const TCatalogueTypeCase&) = delete;

  // The definitions of the project, table and CI category: fl_int_id, fl_str_name and
  // fl_int_type. The rows live as long as the returned holder.
  TOpenResultSet GetFields(int projectId, const std::string& tableName, int categoryId);
  // The options of a list field: fl_int_id, fl_str_value.
  TOpenResultSet GetFieldOptions(int fieldId);
  // Saves an item's value of a field (as text); returns the procedure's result code.
  int SaveFieldValue(int fieldId, const std::string& value, int itemId, std::string& errorMessage);
  // Offers a value as an option of a list field; the outcome is not looked at.
  void AddFieldOption(int fieldId, const std::string& value);

private:
  TCatalogueTypeCase() = default;
};

}  // namespace quorvix

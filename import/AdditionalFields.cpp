// Workbook columns after the fixed layout become additional fields of the project and
// category; a stored item's cells in them become the item's field values.
#include "app/FrmFirstStep.h"
#include "db/DBManagerClass.h"
#include "domain/UCatalagueTypeCase.h"
#include "domain/UCatalogueInterfaceTypeCase.h"
#include "import/RunLogTexts.h"
#include "import/TextCompare.h"

namespace quorvix {

namespace {

// The first definition whose name equals the header, ignoring case; the data set is left
// on that row.
bool FindDefinition(TDataSet& definitions, const std::string& header) {
  for (definitions.First(); !definitions.Eof(); definitions.Next()) {
    if (SameTextIgnoringCase(definitions.FieldByName("fl_str_name").AsString(), header)) {
      return true;
    }
  }
  return false;
}

}  // namespace

void TFrmWizard::DefineAdditionalField(const std::string& header, const std::string& typeText) {
  FieldDefinitions = TCatalogueTypeCase::Instance().GetFields(ProjectId, TableName, CategoryId);
  TDataSet& definitions = FieldDefinitions.Rows();
  const std::string name = TrimControls(header);
  if (!FindDefinition(definitions, name)) {
    TClassInterfaceTypeCase field;
    field.Option = "A";
    field.TableName = TableName;
    field.ProjectId = ProjectId;
    field.Order = definitions.IsEmpty() ? 1 : definitions.RecordCount() + 1;
    field.Caption = name;
    field.Name = name;
    field.FieldType = FieldTypeFromText(typeText);
    field.Mandatory = 0;
    field.Visible = 1;
    field.CmdbCategory = CategoryId;
    std::string message;
    TCatalogueIntefaceTypeCase::Instance().InsertField(field, message);
    view_.ProcessMessages();
  }
  TDBManager::Instance().CloseDataSet(definitions);
  FieldDefinitions = {};
  view_.ProcessMessages();
}

void TFrmWizard::SaveAdditionalValue(const std::string& itemIdText, const std::string& header,
                                     const std::string& value) {
  const std::string name = TrimControls(header);
  if (FieldDefinitions.rows == nullptr || !FindDefinition(FieldDefinitions.Rows(), name)) {
    // The definition could not be created: the value is kept off every other field.
    SaveError(runlog::Format(runlog::FieldMissing, name, currentItemName_, currentRecord_));
    return;
  }
  TDataSet& definitions = FieldDefinitions.Rows();
  const int fieldId = definitions.FieldByName("fl_int_id").AsInteger();
  const int fieldType = definitions.FieldByName("fl_int_type").AsInteger();
  auto& fields = TCatalogueTypeCase::Instance();
  if (fieldType == ComboFieldType) {
    fields.AddFieldOption(fieldId, value);
  }
  std::string message;
  fields.SaveFieldValue(fieldId, value, std::stoi(itemIdText), message);
  view_.ProcessMessages();
}

}  // namespace quorvix

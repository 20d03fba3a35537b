// Workbook columns after the fixed layout become additional fields of the project and
// category; a stored item's cells in them become the item's field values.
#include <memory>
#include <set>

#include "Tools/Trim.h"
#include "app/FrmFirstStep.h"
#include "db/DBManagerClass.h"
#include "domain/UCatalagueTypeCase.h"
#include "domain/UCatalogueInterfaceTypeCase.h"
#include "import/Preview.h"
#include "import/RowTransaction.h"
#include "import/RunCache.h"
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

// The options a list field has in the database.
std::set<std::string> OptionsOf(int fieldId) {
  std::set<std::string> values;
  TOpenResultSet read = TCatalogueTypeCase::Instance().GetFieldOptions(fieldId);
  TDataSet& rows = read.Rows();
  for (rows.First(); !rows.Eof(); rows.Next()) values.insert(rows.FieldByName("fl_str_value").AsString());
  return values;
}

}  // namespace

void TFrmWizard::DefineAdditionalField(const std::string& header, const std::string& typeText) {
  FieldDefinitions = TCatalogueTypeCase::Instance().GetFields(ProjectId, TableName, CategoryId);
  TDataSet& definitions = FieldDefinitions.Rows();
  const std::string name = TrimBlanksAndControls(header);
  const bool found = FindDefinition(definitions, name);
  if (!found && preview_) {
    if (preview_->AddField(name, FieldTypeFromText(typeText))) {
      SaveError(runlog::Format(runlog::WouldAddField, name));
      NoteAdded(kFields, name);
    }
  } else if (!found) {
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
    if (TCatalogueIntefaceTypeCase::Instance().InsertField(field, message) == 0) NoteAdded(kFields, name);
    view_.ProcessMessages();
  }
  TDBManager::Instance().CloseDataSet(definitions);
  FieldDefinitions = {};
  view_.ProcessMessages();
}

void TFrmWizard::SaveAdditionalValue(const std::string& itemIdText, const std::string& header,
                                     const std::string& value) {
  const std::string name = TrimBlanksAndControls(header);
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
    // The field's options as the database has them, read once a run, tell which value is
    // a new one.
    const auto known = Cache().fieldOptions.Get(fieldId, Cache().Enabled(), [&] {
      // Asked for the first time in the run: no write of the run, waiting or not, has
      // touched this field's options yet.
      const TSentAtOnce now;
      return std::make_shared<std::set<std::string>>(OptionsOf(fieldId));
    });
    fields.AddFieldOption(fieldId, value);
    if (known->insert(value).second) NoteAdded(OptionsLabel(name), value);
  }
  std::string message;
  fields.SaveFieldValue(fieldId, value, std::stoi(itemIdText), message);
  view_.ProcessMessages();
}

void TFrmWizard::NoteAdditionalValue(const std::string& header, const std::string& value) {
  const std::string name = TrimBlanksAndControls(header);
  std::optional<int> fieldType = preview_->NewFieldType(name);
  const bool defined = FieldDefinitions.rows != nullptr && FindDefinition(FieldDefinitions.Rows(), name);
  if (defined) fieldType = FieldDefinitions.Rows().FieldByName("fl_int_type").AsInteger();
  if (!fieldType) {
    SaveError(runlog::Format(runlog::FieldMissing, name, currentItemName_, currentRecord_));
    return;
  }
  if (*fieldType != ComboFieldType) return;
  if (defined) {
    const int fieldId = FieldDefinitions.Rows().FieldByName("fl_int_id").AsInteger();
    const auto& options = preview_->Options(fieldId, [&] { return OptionsOf(fieldId); });
    if (options.count(value) > 0) return;
  }
  if (preview_->AddOption(name, value)) {
    SaveError(runlog::Format(runlog::WouldAddOption, value, name, currentItemName_, currentRecord_));
    NoteAdded(OptionsLabel(name), value);
  }
}

}  // namespace quorvix

// The lookups that turn names written in the workbook into the database's keys, adding
// missing codes and statuses on the way. Every outside value is bound as a parameter.
#include <memory>

#include "app/FrmFirstStep.h"
#include "app/UCatalogueProjects.h"
#include "db/DBManagerClass.h"
#include "domain/UCatalogueReference.h"
#include "domain/UCatalogueStatusApp.h"
#include "domain/UClassReferenceLookup.h"
#include "domain/UClassStatusApp.h"
#include "domain/USequence.h"
#include "import/LookupStatements.h"
#include "import/Preview.h"
#include "import/RunCache.h"
#include "import/RunLogTexts.h"
#include "import/TextCompare.h"

namespace quorvix {

// The cache object is made on first use even when caching is off, so callers may ask Enabled()
// without a null test.
TRunCache& TFrmWizard::Cache() {
  if (!runCache_) runCache_ = std::make_shared<TRunCache>();
  return *runCache_;
}

namespace {

using InsertOperation = bool (TReferenceCatalogue::*)(TReferenceLookup&, std::string&, int&);

// The insert operation that adds a missing name to its kind's catalogue.
InsertOperation InsertFor(TCatalogueKind kind) {
  switch (kind) {
    case TCatalogueKind::Model:
      return &TReferenceCatalogue::InsertModel;
    case TCatalogueKind::MeasureUnit:
      return &TReferenceCatalogue::InsertMeasureUnit;
    case TCatalogueKind::Brand:
      return &TReferenceCatalogue::InsertBrand;
    case TCatalogueKind::Department:
      return &TReferenceCatalogue::InsertDepartment;
    case TCatalogueKind::NumberDep:
      return &TReferenceCatalogue::InsertNumberDep;
    case TCatalogueKind::Country:
      return &TReferenceCatalogue::InsertCountry;
    case TCatalogueKind::City:
      return &TReferenceCatalogue::InsertCity;
    case TCatalogueKind::Site:
      return &TReferenceCatalogue::InsertSite;
    case TCatalogueKind::Building:
      return &TReferenceCatalogue::InsertBuilding;
    case TCatalogueKind::Floor:
      return &TReferenceCatalogue::InsertFloor;
    case TCatalogueKind::Company:
      return &TReferenceCatalogue::InsertCompany;
    case TCatalogueKind::CiProfile:
      return &TReferenceCatalogue::InsertCiProfile;
    // Cost centres end here, with every other kind that has no case above. ResolveCode reads null
    // as a catalogue that is only looked up, and so neither inserts nor notes a preview write.
    default:
      return nullptr;
  }
}

// The code value of the name in the kind's catalogue, if there is one.
std::optional<std::string> QueryCode(const std::string& text, TCatalogueKind kind) {
  auto& manager = TDBManager::Instance();
  auto query = manager.CreateQuery();
  manager.SetQuerySQL(*query, CodeLookup(kind));
  query->ParamByName("code").SetAsString(text);
  // The cost centre statement has no :kind, so the parameter is bound for the other kinds only.
  // This test must stay in step with the branch in CodeLookup.
  if (kind != TCatalogueKind::CostCenter) {
    query->ParamByName("kind").SetAsString(CatalogueKindName(kind));
  }
  manager.ExecuteQuery(*query);
  // No row gives nullopt and not an empty string, so ResolveCode can tell a missing name from a
  // code whose stored value is empty.
  if (query->IsEmpty()) {
    return std::nullopt;
  }
  return query->FieldByName("CODE_VALUE").AsString();
}

}  // namespace

// Tries the kept answers first, then the database, and then adds the name if its kind has an
// insert operation. An empty result may mean an unknown cost centre, an insert that left no code
// to find, or a name the preview has only noted.
std::string TFrmWizard::ResolveCode(const std::string& text, TCatalogueKind kind) {
  if (Cache().Enabled()) {
    if (auto kept = Cache().codes.Find({kind, text})) {
      view_.ProcessMessages();
      return *kept;
    }
  }
  auto codeValue = QueryCode(text, kind);
  const InsertOperation insert = InsertFor(kind);
  // This must come before the insert branch, as its return is what keeps a preview from writing.
  // Nothing is kept in the cache here, so a later row with the name queries again, but AddCode
  // then returns false and the log line is not repeated.
  if (!codeValue && insert != nullptr && preview_) {
    if (preview_->AddCode(kind, text)) {
      SaveError(runlog::Format(runlog::WouldAddCode, text, CatalogueLabel(kind), currentItemName_, currentRecord_));
      NoteAdded(CatalogueLabel(kind), text);
    }
    return "";
  }
  if (!codeValue && insert != nullptr) {
    TReferenceLookup code;
    code.SetCodeAdditional(text);
    std::string message;
    int resultCode = 0;
    (TReferenceCatalogue::Instance().*insert)(code, message, resultCode);
    // The second query decides whether the name was added, not the insert's own result. It also
    // yields the value under the same rule as any later lookup.
    codeValue = QueryCode(text, kind);
    if (codeValue) NoteAdded(CatalogueLabel(kind), text);
    view_.ProcessMessages();
  }
  // A name the catalogue still lacks is asked again by the next row that has it, which
  // may add it; in a catalogue the run never adds to (cost centres) nothing of the run can
  // make it appear, and its absence is kept too.
  if (Cache().Enabled() && (codeValue || insert == nullptr)) Cache().codes.Keep({kind, text}, codeValue.value_or(""));
  view_.ProcessMessages();
  return codeValue.value_or("");
}

// Besides finding the id, this links the status to CategoryId when it is not linked yet. It
// returns -1 if no status has the name, and a valid id even when the link could not be made.
int TFrmWizard::FindStatusId(const std::string& name) {
  if (Cache().Enabled()) {
    // Ids are kept only once the link to CategoryId is there, so a kept one may skip the link
    // check below.
    if (auto kept = Cache().statusIds.Find(name)) return *kept;
  }
  auto& manager = TDBManager::Instance();
  auto query = manager.CreateQuery();
  manager.SetQuerySQL(*query, StatusLookup);
  query->ParamByName("category").SetAsInteger(ImportStatusCategory);
  query->ParamByName("name").SetAsString(name);
  manager.ExecuteQuery(*query);
  // The miss is not kept, because CreateStatus may add the name later in the run and a kept -1
  // would hide it.
  if (query->IsEmpty()) {
    return -1;
  }
  const int statusId = query->FieldByName("stat_id").AsInteger();

  auto& statuses = TStatusAppCatalogue::Instance();
  StatusesByCategory = &statuses.GetStatusesByCategory(CategoryId, ProjectId);
  bool linked = false;
  for (StatusesByCategory->First(); !StatusesByCategory->Eof(); StatusesByCategory->Next()) {
    // Both columns must match: a row with this status under another category is no link to
    // CategoryId.
    if (StatusesByCategory->FieldByName("stat_id").AsInteger() == statusId &&
        StatusesByCategory->FieldByName("fl_int_category_id").AsInteger() == CategoryId) {
      linked = true;
      break;
    }
  }
  if (!linked && preview_) {
    if (preview_->LinkStatus(name)) {
      SaveError(runlog::Format(runlog::WouldLinkStatus, name, currentItemName_, currentRecord_));
      NoteAdded(kStatusLinks, name);
    }
    return statusId;
  }
  if (!linked) {
    std::string message;
    int resultCode = 0;
    linked = statuses.AddStatusToCategory(statusId, CategoryId, message, resultCode);
    if (linked) NoteAdded(kStatusLinks, name);
  }
  // A link that could not be made is tried again by the next row with this status.
  if (linked && Cache().Enabled()) Cache().statusIds.Keep(name, statusId);
  return statusId;
}

void TFrmWizard::CreateStatus(const std::string& name, TStatusApp& status, int categoryId) {
  status.SetAppCategory(ImportStatusCategory);
  status.SetName(name);
  status.SetDescription(name);
  status.SetForeColorRgb("0.0.0");
  status.SetBackColorRgb("255.255.255");
  // In a preview the caller gets the status back with its name and colours filled in, but no
  // insert has run to give it an id.
  if (preview_) {
    if (preview_->AddStatus(name)) {
      SaveError(runlog::Format(runlog::WouldAddStatus, name, currentItemName_, currentRecord_));
      NoteAdded(kStatuses, name);
    }
    return;
  }
  std::string message;
  int resultCode = 0;
  auto& statuses = TStatusAppCatalogue::Instance();
  const bool inserted = statuses.InsertStatus(status, ProjectId, message, resultCode);
  if (inserted) NoteAdded(kStatuses, name);
  const bool linked = statuses.AddStatusToCategory(status.StatusId(), categoryId, message, resultCode);
  // Kept only if FindStatusId could have kept it too. With categoryId 7 and CategoryId 5, keeping
  // the id would make FindStatusId return early and never link the status to 5.
  if (inserted && linked && categoryId == CategoryId && Cache().Enabled()) {
    Cache().statusIds.Keep(name, status.StatusId());
  }
}

// userId is left untouched when the name is unknown, so the caller must test the result before
// using it.
bool TFrmWizard::FindUserId(const std::string& name, int& userId) {
  const std::optional<int> found = Cache().userIds.Get(name, Cache().Enabled(), [&]() -> std::optional<int> {
    auto& manager = TDBManager::Instance();
    auto query = manager.CreateQuery();
    manager.SetQuerySQL(*query, UserLookup);
    query->ParamByName("name").SetAsString(name);
    manager.ExecuteQuery(*query);
    if (query->IsEmpty()) {
      return std::nullopt;
    }
    return query->FieldByName("CODUSUARIO").AsInteger();
  });
  if (found) userId = *found;
  return found.has_value();
}

void TFrmWizard::LoadVendors() {
  // Emptied first, so that if the load below throws, FindVendorId is not left searching the
  // vendors of an earlier project.
  dtsVendor = {};
  dtsVendor = TCatalogueProjects::Instance().GetVendorsByProject(ProjectId, TVendorType::Type0);
}

std::optional<int> TFrmWizard::FindVendorId(const std::string& company) const {
  if (dtsVendor.rows == nullptr) {
    return std::nullopt;
  }
  TDataSet& vendors = dtsVendor.Rows();
  // An earlier search leaves the cursor on its match, so each one has to rewind. The method is
  // const but still moves the cursor of the shared rows, so do not call it while walking them.
  for (vendors.First(); !vendors.Eof(); vendors.Next()) {
    if (SameTextIgnoringCase(vendors.FieldByName("COMPANY").AsString(), company)) {
      return vendors.FieldByName("VENDORID").AsInteger();
    }
  }
  return std::nullopt;
}

// Inserts the row without looking at preview_, so keeping a preview away from here is up to the
// caller.
void TFrmWizard::AddGroupProfile(const std::string& profileCode, const std::string& itemIdText,
                                 std::optional<int> givenKey) {
  // A given key is used as it stands, 0 included, since the test is whether there is a value; the
  // sequence moves on only when none is given.
  const int key = givenKey ? *givenKey : NextSequenceValue("CI_GROUP_PROFILE_ITEM");
  auto& manager = TDBManager::Instance();
  auto query = manager.CreateQuery();
  manager.SetQuerySQL(*query,
                      "INSERT INTO CI_GROUP_PROFILE_ITEM (FL_INT_ITEM_ID, FL_STR_PROFILE_ID, FL_INT_CI_ID) "
                      "VALUES (:item, :profile, :ci)");
  query->ParamByName("item").SetAsInteger(key);
  query->ParamByName("profile").SetAsString(profileCode);
  // The text must start with a number that fits an int, as std::stoi throws otherwise and no row
  // is written.
  query->ParamByName("ci").SetAsInteger(std::stoi(itemIdText));
  manager.ExecuteQuery(*query);
  // Released before messages are handled, so the query is gone by the time other handlers may run.
  query.reset();
  view_.ProcessMessages();
}

}  // namespace quorvix

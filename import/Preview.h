#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "Tools/UTypeCommon.h"
#include "app/WizardView.h"
#include "import/TextCompare.h"

namespace quorvix {

// What a preview run would have written so far: each write the run skips is noted here
// once, counted in the run's summary, and answered as done for the rows that follow, so
// the figures are those of a real run.
class TPreview {
public:
  explicit TPreview(TImportSummary& summary) : summary_(summary) { summary_.preview = true; }

  // Each returns true the first time the preview meets that write.
  bool AddCode(TCatalogueKind kind, const std::string& name);
  bool AddStatus(const std::string& name);
  bool LinkStatus(const std::string& name);
  bool AddField(const std::string& name, int fieldType);
  bool AddOption(const std::string& field, const std::string& value);
  // Notes the item name as stored; false when an earlier row of the preview stored it.
  bool StoreName(const std::string& name);
  bool NameStored(const std::string& name) const { return names_.count(CaseKey(name)) > 0; }

  // The type of a field the preview would define; none for any other.
  std::optional<int> NewFieldType(const std::string& name) const;
  // The options of a list field as the database has them, read once by read().
  template <class Read>
  const std::set<std::string>& Options(int fieldId, Read&& read) {
    auto found = options_.find(fieldId);
    if (found == options_.end()) found = options_.emplace(fieldId, read()).first;
    return found->second;
  }

private:
  TImportSummary& summary_;
  std::set<std::pair<TCatalogueKind, std::string>> codes_;
  std::set<std::string> statuses_;
  std::set<std::string> links_;
  std::map<std::u32string, int> fields_;
  std::set<std::pair<std::u32string, std::string>> addedOptions_;
  std::set<std::u32string> names_;
  std::map<int, std::set<std::string>> options_;
};

// How the preview names a catalogue the import adds codes to.
const char* CatalogueLabel(TCatalogueKind kind);

// How a run's summary names the other things it adds.
inline constexpr const char* kStatuses = "Estados";
inline constexpr const char* kStatusLinks = "Estados asociados a la categoría";
inline constexpr const char* kFields = "Campos adicionales";
// The options of the list field named.
std::string OptionsLabel(const std::string& field);

}  // namespace quorvix

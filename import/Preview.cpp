/*
 * Keeps count of the writes a preview leaves out. The Add methods and LinkStatus put a key into a
 * set or map and raise the matching summary figure only when the key is new, so a write met on ten
 * rows counts once. Item names are remembered but not counted, and a new field's type is kept with
 * its name so that later rows can ask for it.
 */
#include "import/Preview.h"

#include <algorithm>

namespace quorvix {

const char* CatalogueLabel(TCatalogueKind kind) {
  switch (kind) {
    case TCatalogueKind::Model:
      return "Modelos";
    case TCatalogueKind::MeasureUnit:
      return "Unidades de medida";
    case TCatalogueKind::Brand:
      return "Marcas";
    case TCatalogueKind::Department:
      return "Departamentos";
    case TCatalogueKind::NumberDep:
      return "Números de departamento";
    case TCatalogueKind::Country:
      return "Países";
    case TCatalogueKind::City:
      return "Ciudades";
    case TCatalogueKind::Site:
      return "Sedes";
    case TCatalogueKind::Building:
      return "Edificios";
    case TCatalogueKind::Floor:
      return "Pisos";
    case TCatalogueKind::Company:
      return "Empresas";
    case TCatalogueKind::CiProfile:
      return "Perfiles de CI";
    default:
      return "Otros";
  }
}

std::string OptionsLabel(const std::string& field) { return "Opciones de \"" + field + "\""; }

// Codes, statuses and options are looked up as written, so one differing only in case is
// a new one; field and item names are matched ignoring case, as the run matches them.
bool TPreview::AddCode(TCatalogueKind kind, const std::string& name) {
  // The kind is part of the key, so one name in two catalogues counts twice: Lima as City and as
  // Site gives one under Ciudades and one under Sedes.
  if (!codes_.emplace(kind, name).second) return false;
  auto& counts = summary_.newCodes;
  const std::string label = CatalogueLabel(kind);
  auto entry = std::find_if(counts.begin(), counts.end(), [&](const auto& count) { return count.first == label; });
  if (entry == counts.end()) entry = counts.insert(counts.end(), {label, 0});
  ++entry->second;
  return true;
}

bool TPreview::AddStatus(const std::string& name) {
  if (!statuses_.insert(name).second) return false;
  ++summary_.newStatuses;
  return true;
}

bool TPreview::LinkStatus(const std::string& name) {
  if (!links_.insert(name).second) return false;
  ++summary_.statusLinks;
  return true;
}

bool TPreview::AddField(const std::string& name, int fieldType) {
  // emplace leaves an existing entry alone, so the type of the first definition stays: Color with
  // type 1, then COLOR with type 2, returns false and NewFieldType still gives 1.
  if (!fields_.emplace(CaseKey(name), fieldType).second) return false;
  ++summary_.newFields;
  return true;
}

bool TPreview::AddOption(const std::string& field, const std::string& value) {
  if (!addedOptions_.emplace(CaseKey(field), value).second) return false;
  ++summary_.newOptions;
  return true;
}

bool TPreview::StoreName(const std::string& name) { return names_.insert(CaseKey(name)).second; }

std::optional<int> TPreview::NewFieldType(const std::string& name) const {
  const auto found = fields_.find(CaseKey(name));
  if (found == fields_.end()) return std::nullopt;
  return found->second;
}

}  // namespace quorvix

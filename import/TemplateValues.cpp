#include "import/TemplateValues.h"

#include <string>
#include <vector>

#include "app/UCatalogueProjects.h"
#include "db/DBManagerClass.h"
#include "domain/UCatalogueStatusApp.h"
#include "workbook/ImportLayout.h"

namespace quorvix {

namespace {

// The first column of a query's rows, in its order.
std::vector<std::string> Names(const std::string& sql, const std::string& kind = {}) {
  auto& manager = TDBManager::Instance();
  auto query = manager.CreateQuery();
  manager.SetQuerySQL(*query, sql);
  if (!kind.empty()) query->ParamByName("kind").SetAsString(kind);
  manager.ExecuteQuery(*query);
  std::vector<std::string> names;
  for (query->First(); !query->Eof(); query->Next()) names.push_back(query->Fields(0).AsString());
  return names;
}

std::vector<std::string> CodesOf(TCatalogueKind kind) {
  return Names(
      "SELECT c.code_additional FROM krx_catalog_code c JOIN krx_catalog k ON c.code_cata_id = k.cata_id "
      "WHERE k.cata_description = :kind ORDER BY c.code_additional",
      CatalogueKindName(kind));
}

}  // namespace

TTemplateValues ReadTemplateValues(int projectId, int categoryId) {
  TTemplateValues values;
  std::vector<std::string> statuses;
  TDataSet& linked = TStatusAppCatalogue::Instance().GetStatusesByCategory(categoryId, projectId);
  for (linked.First(); !linked.Eof(); linked.Next()) statuses.push_back(linked.FieldByName("stat_name").AsString());
  values[4] = statuses;
  values[5] = statuses;

  std::vector<std::string> vendors;
  TOpenResultSet read = TCatalogueProjects::Instance().GetVendorsByProject(projectId, TVendorType::Type0);
  if (read.rows != nullptr) {
    for (read.Rows().First(); !read.Rows().Eof(); read.Rows().Next()) {
      vendors.push_back(read.Rows().FieldByName("COMPANY").AsString());
    }
  }
  values[11] = vendors;
  values[12] = vendors;
  values[15] = Names("SELECT UNAME FROM USUARIOS ORDER BY UNAME");
  values[22] = Names("SELECT cost_center_id FROM COST_CENTER ORDER BY cost_center_id");

  const struct {
    int position;
    TCatalogueKind kind;
  } catalogues[] = {
      {6, TCatalogueKind::Model},       {13, TCatalogueKind::MeasureUnit}, {21, TCatalogueKind::Brand},
      {24, TCatalogueKind::Department}, {25, TCatalogueKind::NumberDep},   {26, TCatalogueKind::Country},
      {27, TCatalogueKind::City},       {28, TCatalogueKind::Site},        {29, TCatalogueKind::Building},
      {30, TCatalogueKind::Floor},      {31, TCatalogueKind::Company},     {33, TCatalogueKind::CiProfile}};
  for (const auto& catalogue : catalogues) values[catalogue.position] = CodesOf(catalogue.kind);
  return values;
}

}  // namespace quorvix

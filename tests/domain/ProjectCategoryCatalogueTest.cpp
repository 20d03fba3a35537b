// The project and category catalogues behind the project and category choosers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmdbFixture.h"
#include "app/UCatalogueCategoryItem.h"
#include "app/UCatalogueProjects.h"

using namespace quorvix;
using quorvix::test::CmdbTest;

namespace {

using ProjectCategoryCatalogueTest = CmdbTest;

// Checks the lists that feed the choosers, once per engine name, by looking at both ends of each
// catalogue call: the rows that come back and the parameters that went out. Column rewinds a
// result set, walks it to the end and returns one field as text, so the tests compare content and
// order together. LastCall then picks the latest recorded call of a procedure, so it has to be
// read before the next request to that procedure.
std::vector<std::string> Column(TDataSet& rows, const char* name) {
  std::vector<std::string> values;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    values.push_back(rows.FieldByName(name).AsString());
  }
  return values;
}

TEST_P(ProjectCategoryCatalogueTest, ListsProjectsAndVendors) {
  TOpenResultSet projects = TCatalogueProjects::Instance().GetProjects();
  EXPECT_EQ(Column(projects.Rows(), "FL_STR_PROJECT_NAME"),
            (std::vector<std::string>{"Proyecto Piloto", "Sede Central", "Sucursal Norte"}));
  // Ids 3, 1, 2 follow the names read above, so the list is ordered by name and not by id. Column
  // calls First, which is why the same rows can be walked twice.
  EXPECT_EQ(Column(projects.Rows(), "FL_INT_ID"), (std::vector<std::string>{"3", "1", "2"}));
  auto call = LastCall("PRC_ZENT_PROJECT");
  // The whole set of names is compared, so an extra parameter fails the test just as a missing one
  // does.
  EXPECT_EQ(SentNames(call), (std::set<std::string>{"i_operation", "i_option", "i_language"}));
  EXPECT_EQ(Sent(call, "i_option").AsString(), "A");
  EXPECT_EQ(Sent(call, "i_language").AsInteger(), 1);

  struct Case {
    int projectId;
    TVendorType type;
    int typeCode;
    std::vector<std::string> companies;
  };
  // Type0 goes out as code 2 and Type1 as code 1, so the enumerator's name does not give the code.
  // Project 9 gives an empty list, not an error.
  const Case cases[] = {
      {1, TVendorType::Type0, 2, {"Dell Colombia", "HP Inc.", "O'Neil Suministros"}},
      {1, TVendorType::Type1, 1, {"Compumax Ltda"}},
      {3, TVendorType::Type0, 2, {"Dell Colombia"}},
      {9, TVendorType::Type0, 2, {}},
  };
  for (const Case& c : cases) {
    TOpenResultSet vendors = TCatalogueProjects::Instance().GetVendorsByProject(c.projectId, c.type);
    EXPECT_EQ(Column(vendors.Rows(), "COMPANY"), c.companies);
    call = LastCall("PRC_KRX_VENDOR");
    EXPECT_EQ(SentNames(call),
              (std::set<std::string>{"i_operation", "i_option", "i_vendor_type", "i_project_id", "i_language"}));
    EXPECT_EQ(Sent(call, "i_option").AsString(), "F");
    EXPECT_EQ(Sent(call, "i_vendor_type").AsInteger(), c.typeCode);
    EXPECT_EQ(Sent(call, "i_project_id").AsInteger(), c.projectId);
  }
  // The first list is still readable while later ones come and go.
  EXPECT_EQ(projects.Rows().RecordCount(), 3);
}

TEST_P(ProjectCategoryCatalogueTest, ListsTheCategoriesOfAProject) {
  TOpenResultSet tree = TCategoryItemCatalogue::Instance().GetCategoriesByProject(1);
  EXPECT_EQ(Column(tree.Rows(), "FL_INT_TYPE_ITEM_ID"),
            (std::vector<std::string>{"10", "11", "12", "13", "14", "20", "21"}));
  // Read in step with the ids above: 11 and 14 hang under 10, 12 and 13 under 11, and 21 under 20.
  // The roots 10 and 20 have no parent, which reads as empty text.
  EXPECT_EQ(Column(tree.Rows(), "FL_INT_PARENT_ID"), (std::vector<std::string>{"", "10", "11", "11", "10", "", "20"}));
  auto call = LastCall("PRC_CATEGORY_ITEM");
  EXPECT_EQ(SentNames(call), (std::set<std::string>{"i_operation", "i_option", "i_projectid"}));
  EXPECT_EQ(Sent(call, "i_projectid").AsInteger(), 1);

  // A project without categories still gives an open result set, so Rows() can be called on it.
  TOpenResultSet none = TCategoryItemCatalogue::Instance().GetCategoriesByProject(3);
  EXPECT_TRUE(none.Rows().IsEmpty());
}

TEST_P(ProjectCategoryCatalogueTest, GetsOneCategory) {
  auto category = TCategoryItemCatalogue::Instance().GetCategory(12);
  ASSERT_NE(category, nullptr);
  EXPECT_EQ(category->CategoryId(), 12);
  EXPECT_EQ(category->Name(), "Portátiles");
  EXPECT_EQ(category->ImageId(), 2);
  auto call = LastCall("PRC_CATEGORY_ITEM");
  EXPECT_EQ(SentNames(call), (std::set<std::string>{"i_language", "i_operation", "i_category_id", "i_option"}));
  // Sent finds a parameter in either letter case, while SentNames lists the names in lower case.
  EXPECT_EQ(Sent(call, "I_LANGUAGE").AsInteger(), 1);
  EXPECT_EQ(Sent(call, "i_option").AsString(), "B");

  EXPECT_EQ(TCategoryItemCatalogue::Instance().GetCategory(999), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, ProjectCategoryCatalogueTest, ::testing::Values("SQL", "ORACLE"));

}  // namespace

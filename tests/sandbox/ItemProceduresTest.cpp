// PRC_CONFIGURATION_ITEM and PRC_COUNTABLE_SUPPORT: name checks, the item stored
// together with its location profile and the ids returned, refusals by code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sandbox/OdbcCaller.h"

namespace quorvix::test {
namespace {

using Inputs = std::vector<std::pair<std::string, Value>>;

// The parameters the item store sends for a new item, plus the given ones.
Inputs NewItem(const std::string& name, const Inputs& extra = {}) {
  // i_ci_id is in-out: 0 goes in and the new id comes back. Parameters left out, such as the
  // category, the statuses and the dates, are sent as null by Call.
  Inputs inputs = {{"I_LANGUAGE", "1"},
                   {"I_OPERATION", "I"},
                   {"i_option", "A"},
                   {"i_ci_id", "0"},
                   {"i_barcode", ""},
                   {"i_rf_id", ""},
                   {"i_name", name},
                   {"i_serial", ""},
                   {"i_assettag", ""},
                   {"i_price", "0"},
                   {"i_impact", "2"},
                   {"i_description", ""},
                   {"i_measuresize", ""},
                   {"i_grouping_id", "-1"},
                   {"i_licensenumber", ""},
                   {"i_useful", "0"},
                   {"i_methoddepreciation", "1"},
                   {"i_residualvalue", "0"},
                   {"i_image", ""},
                   {"i_user_id_creation", "1"},
                   {"i_user_id_modifier", "0"},
                   {"i_projectid", "1"},
                   {"i_pc_id", "0"},
                   {"i_urlmap", ""},
                   {"i_address", ""}};
  // Call fills its slots in the order of this list and a later pair overwrites an earlier one, so
  // extra wins over the defaults: {"i_price", "1234.5"} replaces the "0" above. Names are matched
  // without regard to case.
  inputs.insert(inputs.end(), extra.begin(), extra.end());
  return inputs;
}

// The answer is the error code itself, 0 for a free name and 1 for a taken one.
CallResult CheckName(OdbcCaller& cmdb, const std::string& option, int id, const std::string& name) {
  return cmdb.Call("PRC_CONFIGURATION_ITEM",
                   {{"I_OPERATION", "S"}, {"I_OPTION", option}, {"I_CI_ID", std::to_string(id)}, {"i_name", name}});
}

TEST(ConfigurationItem, NameCheckAnswersOneWhenTheNameIsTaken) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  struct Case {
    std::string option;
    int id;
    std::string name;
    int code;
  };
  // AF looks at all items and AG leaves out the one whose id is given: LAPTOP-001 with id 1 is
  // taken under AF but free under AG, while AG with id 2 finds it taken again. The lower-case name
  // and option expect the same answer as upper case, and an empty name answers 0.
  const std::vector<Case> cases = {
      {"AF", -1, "LAPTOP-001", 1}, {"AF", -1, "laptop-001", 1}, {"AF", -1, "LAPTOP-999", 0},
      {"AF", 1, "LAPTOP-001", 1},  {"AG", 1, "LAPTOP-001", 0},  {"AG", 2, "LAPTOP-001", 1},
      {"AG", -1, "SRV-001", 1},    {"AF", -1, "", 0},           {"af", -1, "SRV-001", 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(CheckName(cmdb, c.option, c.id, c.name).Code(), c.code) << c.option << " " << c.id << " " << c.name;
  }
}

// Inserts through the procedure and then reads both tables directly by the ids it returned, so the
// returned ids and the stored rows are checked against each other.
TEST(ConfigurationItem, InsertStoresItemWithProfileAndReturnsNewIds) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  auto first = cmdb.Call("PRC_CONFIGURATION_ITEM", NewItem("PC-100", {{"i_barcode", "770100"},
                                                                      {"i_actual_status", "1"},
                                                                      {"i_programmed_status", "2"},
                                                                      {"i_model", "1"},
                                                                      {"i_price", "1234.5"},
                                                                      {"i_category_id", "12"},
                                                                      {"i_brand_id", "1"},
                                                                      {"i_manufacturer_id", "1"},
                                                                      {"i_retailer_id", "4"},
                                                                      {"i_measureunit", "2"},
                                                                      {"i_measuresize", "512"},
                                                                      {"i_incharge_id", "2"},
                                                                      {"i_reponsability", "2024-03-01 08:30:00"},
                                                                      {"i_checkin", "2024-02-01 00:00:00"},
                                                                      {"i_methoddepreciation", "6"},
                                                                      {"i_residualvalue", "100.25"},
                                                                      {"i_costcenter_id", "CC-200"},
                                                                      {"i_department_id", "1"},
                                                                      {"i_city_id", "2"},
                                                                      {"i_company_id", "1"},
                                                                      {"i_address", "Calle 1 # 2-3"}}));
  ASSERT_EQ(first.Code(), 0) << first.Message();
  EXPECT_FALSE(first.hasCursor);
  const int ci = first.OutInt("i_ci_id");
  const int profile = first.OutInt("i_profile_id");
  // New ids are expected from 1000 up, clear of small ids such as 1 and 2 that belong to the items
  // already there.
  EXPECT_GE(ci, 1000);
  EXPECT_GE(profile, 1000);

  auto item = db.Query(
      "SELECT fl_str_name, fl_int_actual_status, fl_int_programmed_status, fl_dbl_price, "
      "fl_int_impact, fl_int_category_id, fl_str_brand_id, fl_int_manufacturer_id, "
      "fl_int_measureunit, fl_int_grouping_id, fl_dt_reponsability, fl_dt_accepted, "
      "fl_int_methoddepreciation, fl_dbl_residualvalue, fl_str_costcenter_id, "
      "fl_int_project_id, fl_int_user_id_creation FROM ci_configuration_item WHERE fl_int_ci_id = " +
      std::to_string(ci));
  ASSERT_EQ(item.size(), 1u);
  // Values come back as text in the order of the SELECT. Impact 2, grouping -1, project 1 and
  // creating user 1 are defaults from NewItem; the empty entry is fl_dt_accepted, for which no
  // date was sent.
  EXPECT_EQ(item[0], (std::vector<std::string>{"PC-100", "1", "2", "1234.5", "2", "12", "1", "1", "2", "-1",
                                               "2024-03-01 08:30:00", "", "6", "100.25", "CC-200", "1", "1"}));
  // The profile is found by its own id and must name the new item, which ties the two returned ids
  // together. The floor was not sent and reads as empty.
  EXPECT_EQ(db.Query("SELECT fl_int_ci_id, fl_str_department_id, fl_str_city_id, "
                     "fl_str_company_id, fl_str_floor_id, fl_txt_address FROM ci_profile_item "
                     "WHERE fl_int_profile_id = " +
                     std::to_string(profile)),
            (std::vector<std::vector<std::string>>{{std::to_string(ci), "1", "2", "1", "", "Calle 1 # 2-3"}}));

  auto second = cmdb.Call("PRC_CONFIGURATION_ITEM", NewItem("PC-101"));
  ASSERT_EQ(second.Code(), 0) << second.Message();
  // Only growth is required, so gaps between ids are allowed.
  EXPECT_GT(second.OutInt("i_ci_id"), ci);
  EXPECT_GT(second.OutInt("i_profile_id"), profile);
}

// All refusals run against one database, so a case that stored something would disturb the later
// ones and change the counts compared at the end.
TEST(ConfigurationItem, RefusedInsertStoresNothingAndKeepsTheIdsSent) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  struct Case {
    const char* what;
    Inputs inputs;
    int code;
  };
  // The codes group the causes: 1 for a taken name, 2 for a missing or unfitting value, 4 for a
  // reference to something unknown. The std::nullopt for the project is applied after the default
  // "1" and turns it into null.
  const std::vector<Case> cases = {
      {"name taken", NewItem("LAPTOP-001"), 1},
      {"name taken in other case", NewItem("Laptop-001"), 1},
      {"empty name", NewItem(""), 2},
      {"no project", NewItem("PC-1", {{"i_projectid", std::nullopt}}), 2},
      {"impact out of range", NewItem("PC-2", {{"i_impact", "7"}}), 2},
      {"depreciation out of range", NewItem("PC-3", {{"i_methoddepreciation", "9"}}), 2},
      {"category of another project", NewItem("PC-4", {{"i_category_id", "31"}}), 2},
      {"unknown status", NewItem("PC-5", {{"i_actual_status", "777"}}), 4},
      {"unknown project", NewItem("PC-6", {{"i_projectid", "99"}}), 4},
      {"unknown user", NewItem("PC-7", {{"i_incharge_id", "99"}}), 4},
  };
  // One text joins both counts as items/profiles, so an item stored without its profile, or the
  // reverse, changes it too.
  const auto before = db.Scalar(
      "SELECT count(*) || '/' || (SELECT count(*) FROM ci_profile_item) "
      "FROM ci_configuration_item");
  for (const auto& c : cases) {
    auto inputs = c.inputs;
    // NewItem does not send the profile id. It goes in as 0 here so that the check below can tell
    // an untouched value from a null.
    inputs.emplace_back("i_profile_id", "0");
    auto result = cmdb.Call("PRC_CONFIGURATION_ITEM", inputs);
    EXPECT_EQ(result.Code(), c.code) << c.what << ": " << result.Message();
    EXPECT_FALSE(result.Message().empty()) << c.what;
    EXPECT_EQ(result.Out("i_ci_id"), "0") << c.what;
    EXPECT_EQ(result.Out("i_profile_id"), "0") << c.what;
  }
  EXPECT_EQ(db.Scalar("SELECT count(*) || '/' || (SELECT count(*) FROM ci_profile_item) "
                      "FROM ci_configuration_item"),
            before);
}

TEST(ConfigurationItem, UpdateReplacesItemAndProfile) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  auto update = [&](int id, const std::string& name, const Inputs& extra = {}) {
    auto inputs = NewItem(name, extra);
    inputs.emplace_back("I_OPERATION", "U");
    inputs.emplace_back("i_ci_id", std::to_string(id));
    return cmdb.Call("PRC_CONFIGURATION_ITEM", inputs);
  };
  auto renamed = update(1, "LAPTOP-001B", {{"i_city_id", "3"}, {"i_user_id_modifier", "2"}});
  ASSERT_EQ(renamed.Code(), 0) << renamed.Message();
  EXPECT_EQ(renamed.OutInt("i_ci_id"), 1);
  // The profile id was not sent, so the procedure has to find it from the item.
  EXPECT_EQ(renamed.OutInt("i_profile_id"), 1);
  // The modification time cannot be known beforehand, so the query asks just whether it is set;
  // PostgreSQL prints true as t.
  EXPECT_EQ(db.Query("SELECT i.fl_str_name, p.fl_str_city_id, i.fl_int_user_id_modifier, "
                     "i.fl_dt_modification IS NOT NULL FROM ci_configuration_item i "
                     "JOIN ci_profile_item p USING (fl_int_ci_id) WHERE fl_int_ci_id = 1"),
            (std::vector<std::vector<std::string>>{{"LAPTOP-001B", "3", "2", "t"}}));

  EXPECT_EQ(update(1, "laptop-001b").Code(), 0);  // its own name
  // These calls build on the rename above. A name held by another item answers 1, and an id
  // without an item answers 3.
  EXPECT_EQ(update(1, "SRV-001").Code(), 1);
  EXPECT_EQ(update(555, "OTHER").Code(), 3);
}

TEST(ConfigurationItem, DeleteRemovesItemWithEverythingHangingOnIt) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  // Gives item 1 a linked support row, so the delete has something to remove in that table.
  db.Execute("INSERT INTO ci_countable_support VALUES (1, 1, 1)");
  auto remove = [&](int id) {
    return cmdb.Call("PRC_CONFIGURATION_ITEM",
                     {{"I_LANGUAGE", "1"}, {"I_OPERATION", "D"}, {"i_option", "A"}, {"i_ci_id", std::to_string(id)}});
  };
  auto removed = remove(1);
  ASSERT_EQ(removed.Code(), 0) << removed.Message();
  EXPECT_EQ(removed.OutInt("i_ci_id"), 1);
  EXPECT_EQ(removed.OutInt("i_profile_id"), 1);
  // Counts cannot be negative, so the sum is 0 only when all four tables are free of item 1.
  EXPECT_EQ(db.Scalar("SELECT (SELECT count(*) FROM ci_configuration_item WHERE fl_int_ci_id = 1)"
                      " + (SELECT count(*) FROM ci_profile_item WHERE fl_int_ci_id = 1)"
                      " + (SELECT count(*) FROM ci_countable_support WHERE fl_int_ci_id = 1)"
                      " + (SELECT count(*) FROM krx_additional_field_value WHERE fl_int_item_id = 1)"),
            "0");
  // The database starts with two items, and the other one must survive.
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM ci_configuration_item"), "1");
  EXPECT_EQ(remove(1).Code(), 3);
}

TEST(ConfigurationItem, UnknownOperationOrOptionIsRefused) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  const std::vector<std::pair<Value, Value>> requests = {
      {"S", "A"}, {"S", std::nullopt}, {"X", "A"}, {"I", "B"}, {std::nullopt, std::nullopt}};
  for (const auto& [operation, option] : requests) {
    auto inputs = NewItem("PC-NEW");
    inputs.emplace_back("I_OPERATION", operation);
    inputs.emplace_back("i_option", option);
    EXPECT_EQ(cmdb.Call("PRC_CONFIGURATION_ITEM", inputs).Code(), 8)
        << operation.value_or("null") << "/" << option.value_or("null");
  }
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM ci_configuration_item"), "2");
}

TEST(CountableSupport, LinksSupportDocumentsToItems) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  // The option is the last argument, so a case that changes it has to give the item too.
  auto link = [&](const std::string& operation, int support, int type, int item = 2, const Value& option = "A") {
    return cmdb.Call("PRC_COUNTABLE_SUPPORT", {{"i_operation", operation},
                                               {"i_ci_id", std::to_string(item)},
                                               {"i_countablesupport_id", std::to_string(support)},
                                               {"i_supportdoc_id", std::to_string(type)},
                                               {"i_language", "1"},
                                               {"i_option", option}});
  };
  struct Case {
    const char* what;
    CallResult result;
    int code;
  };
  // The calls run while this list is built, and a braced list is evaluated from left to right, so
  // the order of the cases is part of the test: support 1 must be linked before the same link
  // answers 1, and support 3 must be linked before it can be unlinked once and then answer 3.
  const std::vector<Case> cases = {
      {"invoice", link("I", 1, 1), 0},           {"purchase order", link("I", 3, 2), 0},
      {"same link again", link("I", 1, 1), 1},   {"type does not match", link("I", 2, 2), 2},
      {"type unknown", link("I", 2, 5), 2},      {"no such support", link("I", 99, 1), 3},
      {"no such item", link("I", 2, 1, 555), 3}, {"unlink", link("D", 3, 2), 0},
      {"unlink again", link("D", 3, 2), 3},      {"unknown option", link("I", 2, 1, 2, "Z"), 8},
      {"unknown operation", link("S", 2, 1), 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.Code(), c.code) << c.what << ": " << c.result.Message();
    // A message is expected on success as well as on refusal.
    EXPECT_FALSE(c.result.Message().empty()) << c.what;
  }
  // Support 3 was linked and removed again and the refused requests must have stored nothing, so
  // just the invoice link is left.
  EXPECT_EQ(db.Query("SELECT fl_int_countablesupport_id, fl_int_supportdoc_id FROM "
                     "ci_countable_support WHERE fl_int_ci_id = 2"),
            (std::vector<std::vector<std::string>>{{"1", "1"}}));
}

}  // namespace
}  // namespace quorvix::test

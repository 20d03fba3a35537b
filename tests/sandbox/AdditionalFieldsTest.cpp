// PRC_KRX_ADDITIONAL_FIELDS: definitions list, new definitions, list options and values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sandbox/OdbcCaller.h"

namespace quorvix::test {
namespace {

using Inputs = std::vector<std::pair<std::string, Value>>;

// Reads the definitions of one project, table and category through operation S, option D. The
// numbers travel as text, like the procedure's other inputs here, and the answer comes back as a
// cursor with one row per definition.
CallResult Definitions(OdbcCaller& cmdb, int project, const std::string& table, int category) {
  return cmdb.Call("PRC_KRX_ADDITIONAL_FIELDS", {{"i_operation", "S"},
                                                 {"i_option", "D"},
                                                 {"i_project_id", std::to_string(project)},
                                                 {"i_table", table},
                                                 {"i_cmdb_category", std::to_string(category)}});
}

// The parameters the field catalogue sends to insert a definition made from a column.
Inputs NewDefinition(const std::string& name, int type, int order, const Inputs& extra = {}) {
  // The name doubles as the caption, and no i_field_id is sent, so an insert leaves the choice of
  // id to the procedure. An update has to supply that id through `extra`.
  Inputs inputs = {{"i_operation", "I"},
                   {"i_option", "A"},
                   {"i_name", name},
                   {"i_caption", name},
                   {"i_type", std::to_string(type)},
                   {"i_table", "CI_CONFIGURATION_ITEM"},
                   {"i_mandatory", "0"},
                   {"i_visible", "1"},
                   {"i_reg_history", "0"},
                   {"i_project_id", "1"},
                   {"i_order", std::to_string(order)},
                   {"i_cmdb_category", "12"}};
  // Extras are appended, not merged, so an overridden parameter appears twice in the list. The
  // tests count on the later entry winning: with i_project_id "1" followed by "99", the expected
  // answer is 4, for a project that does not exist.
  inputs.insert(inputs.end(), extra.begin(), extra.end());
  return inputs;
}

// Operation U with option B covers both the first value of a field on an item and its replacement,
// so callers need not know whether a value is already stored.
CallResult SaveValue(OdbcCaller& cmdb, int field, const std::string& value, int item) {
  return cmdb.Call("PRC_KRX_ADDITIONAL_FIELDS", {{"i_operation", "U"},
                                                 {"i_option", "B"},
                                                 {"i_field_id", std::to_string(field)},
                                                 {"i_value", value},
                                                 {"i_item_id", std::to_string(item)}});
}

// Adds one choice to a list field. The field must exist and be of the list kind, otherwise the
// procedure answers 3 or 2.
CallResult AddOption(OdbcCaller& cmdb, int field, const std::string& value) {
  return cmdb.Call(
      "PRC_KRX_ADDITIONAL_FIELDS",
      {{"i_operation", "I"}, {"i_option", "C"}, {"i_field_id", std::to_string(field)}, {"i_value", value}});
}

TEST(AdditionalFields, OptionDListsTheDefinitionsOfProjectTableAndCategory) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  struct Case {
    int project;
    std::string table;
    int category;
    std::vector<std::string> names;
  };
  // The second case differs from the first just in the letter case of the table name and must find
  // the same rows. The last three each change one key, and an empty list still answers code 0 with
  // an open cursor.
  const std::vector<Case> cases = {{1, "CI_CONFIGURATION_ITEM", 12, {"Sistema operativo", "Memoria RAM"}},
                                   {1, "ci_configuration_item", 12, {"Sistema operativo", "Memoria RAM"}},
                                   {1, "CI_CONFIGURATION_ITEM", 13, {"Fin de garantía"}},
                                   {1, "CI_CONFIGURATION_ITEM", 11, {}},
                                   {2, "CI_CONFIGURATION_ITEM", 12, {}},
                                   {1, "OTHER_TABLE", 12, {}}};
  for (const auto& c : cases) {
    auto result = Definitions(cmdb, c.project, c.table, c.category);
    EXPECT_EQ(result.Code(), 0);
    ASSERT_TRUE(result.cursorOpened);
    EXPECT_EQ(result.ColumnValues("fl_str_name"), c.names) << c.table << " " << c.category;
  }
  auto laptops = Definitions(cmdb, 1, "CI_CONFIGURATION_ITEM", 12);
  // Ids and types line up by row: field 1 has type 3 and field 2 has type 6. The option test below
  // relies on this, since field 1 accepts options there and field 2 refuses them.
  EXPECT_EQ(laptops.ColumnValues("fl_int_id"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(laptops.ColumnValues("fl_int_type"), (std::vector<std::string>{"3", "6"}));
}

TEST(AdditionalFields, InsertAddsADefinitionOncePerName) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  auto created = cmdb.Call("PRC_KRX_ADDITIONAL_FIELDS", NewDefinition("Disco", 1, 3));
  ASSERT_EQ(created.Code(), 0) << created.Message();
  EXPECT_TRUE(created.cursorOpened);
  // Generated ids start at 1000 or above, which keeps them apart from the low ids of the seeded
  // definitions that other tests name directly, such as 1, 2 and 3.
  EXPECT_GE(created.OutInt("i_field_id"), 1000);
  auto list = Definitions(cmdb, 1, "CI_CONFIGURATION_ITEM", 12);
  // The new definition was sent with order 3, so it must come third, after the two seeded ones.
  EXPECT_EQ(list.ColumnValues("fl_str_name"), (std::vector<std::string>{"Sistema operativo", "Memoria RAM", "Disco"}));
  EXPECT_EQ(list.Cell(2, "fl_int_type"), "1");

  struct Case {
    const char* what;
    Inputs inputs;
    int code;
  };
  // The inserts that reuse Disco depend on the successful insert above. The upper-case one also
  // changes the type to 6, which shows that the name alone makes the clash. Color must be refused
  // each time here, because the insert after the loop expects that name to be free.
  const std::vector<Case> cases = {
      {"same name", NewDefinition("Disco", 1, 4), 1},
      {"same name in other case", NewDefinition("DISCO", 6, 4), 1},
      {"empty name", NewDefinition("", 1, 4), 2},
      {"type out of range", NewDefinition("Color", 9, 4), 2},
      {"no project", NewDefinition("Color", 1, 4, {{"i_project_id", std::nullopt}}), 2},
      {"no such project", NewDefinition("Color", 1, 4, {{"i_project_id", "99"}}), 4},
      {"unknown option", NewDefinition("Color", 1, 4, {{"i_option", "Z"}}), 8},
  };
  for (const auto& c : cases) {
    auto result = cmdb.Call("PRC_KRX_ADDITIONAL_FIELDS", c.inputs);
    EXPECT_EQ(result.Code(), c.code) << c.what << ": " << result.Message();
    EXPECT_TRUE(result.cursorOpened) << c.what;
  }
  // Type 0 (an unknown type text), a mask, and the same name in another category.
  EXPECT_EQ(cmdb.Call("PRC_KRX_ADDITIONAL_FIELDS", NewDefinition("Color", 0, 4, {{"i_mask", "  "}})).Code(), 0);
  // Names are unique within a category, not across the table: Disco already exists in category 12
  // and is accepted again in 13.
  EXPECT_EQ(cmdb.Call("PRC_KRX_ADDITIONAL_FIELDS", NewDefinition("Disco", 1, 1, {{"i_cmdb_category", "13"}})).Code(),
            0);
  // Three seeded definitions plus Disco, Color and the second Disco make 6. A refused case that
  // had still stored a row would raise the count.
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM krx_additional_field"), "6");
}

TEST(AdditionalFields, OptionsOfAListFieldAreKeptOnce) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  EXPECT_EQ(AddOption(cmdb, 1, "Debian 12").Code(), 0);
  EXPECT_EQ(AddOption(cmdb, 1, "Debian 12").Code(), 1);
  // Windows 11 is a seeded option, so the duplicate check must cover existing rows as well as
  // those added in this test.
  EXPECT_EQ(AddOption(cmdb, 1, "Windows 11").Code(), 1);
  EXPECT_EQ(AddOption(cmdb, 2, "16").Code(), 2);  // not a list field
  EXPECT_EQ(AddOption(cmdb, 99, "x").Code(), 3);
  EXPECT_EQ(AddOption(cmdb, 1, "").Code(), 2);
  auto options = cmdb.Call("PRC_KRX_ADDITIONAL_FIELDS", {{"i_operation", "S"}, {"i_option", "C"}, {"i_field_id", "1"}});
  // The refused calls leave no trace, and the new option comes after the seeded ones; the list is
  // not sorted by text.
  EXPECT_EQ(options.ColumnValues("fl_str_value"),
            (std::vector<std::string>{"Windows 11", "Ubuntu 22.04", "Debian 12"}));
}

TEST(AdditionalFields, OptionBStoresOneValuePerFieldAndItem) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  struct Case {
    const char* what;
    int field;
    std::string value;
    int item;
    int code;
  };
  // The cases share one database and run in order. "replaced" overwrites the 32 stored just before
  // it, and the refused Solaris must leave Ubuntu 22.04 in place, which the read after the loop
  // confirms.
  const std::vector<Case> cases = {
      {"number as text", 2, "32", 2, 0},
      {"replaced", 2, "64", 2, 0},
      {"list option", 1, "Ubuntu 22.04", 2, 0},
      {"not an option", 1, "Solaris", 2, 2},
      {"date text", 3, "31/12/2030", 2, 0},
      {"blanks are a value", 3, "  ", 1, 0},
      {"no such item", 2, "8", 999, 3},
      {"no such field", 99, "8", 2, 3},
      {"empty value", 2, "", 2, 2},
  };
  for (const auto& c : cases) {
    auto result = SaveValue(cmdb, c.field, c.value, c.item);
    EXPECT_EQ(result.Code(), c.code) << c.what << ": " << result.Message();
    EXPECT_TRUE(result.cursorOpened) << c.what;
  }
  auto values = cmdb.Call("PRC_KRX_ADDITIONAL_FIELDS", {{"i_operation", "S"}, {"i_option", "B"}, {"i_item_id", "2"}});
  // Item 2 ends with three values, the number being 64 and not 32. The blanks were saved on item 1
  // and must not show up here. The order is part of the check and does not follow the field ids,
  // which run 1, 3, 2.
  EXPECT_EQ(values.ColumnValues("fl_str_name"),
            (std::vector<std::string>{"Sistema operativo", "Fin de garantía", "Memoria RAM"}));
  EXPECT_EQ(values.ColumnValues("fl_str_value"), (std::vector<std::string>{"Ubuntu 22.04", "31/12/2030", "64"}));
}

TEST(AdditionalFields, UpdateAndDeleteADefinition) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  // The appended i_operation "U" replaces the "I" that NewDefinition puts in first, so an update
  // sends the same full set of parameters as an insert, plus the field id.
  auto inputs = NewDefinition("RAM (GB)", 6, 2, {{"i_operation", "U"}, {"i_field_id", "2"}});
  auto updated = cmdb.Call("PRC_KRX_ADDITIONAL_FIELDS", inputs);
  ASSERT_EQ(updated.Code(), 0) << updated.Message();
  EXPECT_EQ(db.Scalar("SELECT fl_str_name FROM krx_additional_field WHERE fl_int_id = 2"), "RAM (GB)");
  // Renaming field 2 to the name of field 1 must clash even in lower case, so updates follow the
  // same uniqueness rule as inserts.
  auto clash = NewDefinition("sistema operativo", 6, 2, {{"i_operation", "U"}, {"i_field_id", "2"}});
  EXPECT_EQ(cmdb.Call("PRC_KRX_ADDITIONAL_FIELDS", clash).Code(), 1);

  auto remove = [&](int id) {
    return cmdb.Call("PRC_KRX_ADDITIONAL_FIELDS",
                     {{"i_operation", "D"}, {"i_option", "A"}, {"i_field_id", std::to_string(id)}});
  };
  EXPECT_EQ(remove(1).Code(), 0);
  // Deleting a definition must take its options and stored values with it. Counts cannot be
  // negative, so a sum of 0 proves that both tables are clear of field 1.
  EXPECT_EQ(db.Scalar("SELECT (SELECT count(*) FROM krx_additional_field_option WHERE fl_int_field_id = 1)"
                      " + (SELECT count(*) FROM krx_additional_field_value WHERE fl_int_field_id = 1)"),
            "0");
  // The first delete removed the row, so repeating it answers 3, for a missing field, and not 0.
  EXPECT_EQ(remove(1).Code(), 3);
}

}  // namespace
}  // namespace quorvix::test

// The calling convention every sandbox procedure keeps: the parameters the program sets
// exist with fitting types and directions, refused requests answer a code, and a cursor
// output is opened on every path, as the ODBC driver needs.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sandbox/OdbcCaller.h"

namespace quorvix::test {
namespace {

// Every parameter the program sets or reads, by procedure, as name:kind where kind is
// int, text, real or date. o_err_cod, o_err_msg and o_cursor are checked apart.
const std::map<std::string, std::string> kProgramParameters = {
    {"PRC_ZENT_PROJECT", "i_language:int i_operation:text i_option:text"},
    {"PRC_CATEGORY_ITEM", "i_language:int i_operation:text i_option:text i_projectid:int i_category_id:int"},
    {"PRC_KRX_VENDOR", "i_language:int i_operation:text i_option:text i_vendor_type:int i_project_id:int"},
    {"PRC_KRX_CATALOG",
     "i_language:int i_operation:text i_option:text i_cata_description:text "
     "i_cata_datatype:text io:i_code_value:text i_code_id:int i_code_additional:text "
     "i_code_status:text i_code_description:text"},
    {"PRC_KRX_STATUS",
     "i_operation:text i_option:text io:io_stat_id:int i_stat_app_cat:int i_stat_name:text "
     "i_stat_description:text i_stat_back_color:int i_stat_fore_color:int "
     "i_stat_back_color_rgb:text i_stat_fore_color_rgb:text i_beh_time_cal:int i_beh_route:int "
     "i_beh_solved:int i_stat_project:int i_beh_ecab:int i_known_error:int i_beh_lock:int "
     "i_beh_provider:int i_allocate:int i_beh_stage:int i_beh_canceled:int"},
    {"PRC_CI_STATUSBYCATEGORY",
     "i_language:int i_operation:text i_option:text i_status_id:int i_category_id:int "
     "i_project:int"},
    {"PRC_KRX_PROVIDER", "i_language:int i_operation:text i_option:text i_provider_id:int"},
    {"PRC_USERS", "i_language:int i_operation:text i_option:text i_codusuario:int"},
    {"PRC_CONFIGURATION_ITEM",
     "i_language:int i_operation:text i_option:text io:i_ci_id:int i_barcode:text i_rf_id:text "
     "i_name:text i_actual_status:int i_programmed_status:int i_model:text i_serial:text "
     "i_assettag:text i_price:real i_impact:int i_description:text i_category_id:int "
     "i_brand_id:text i_manufacturer_id:int i_retailer_id:int i_measureunit:int "
     "i_measuresize:text i_grouping_id:int i_incharge_id:int i_reponsability:date "
     "i_checkin:date i_accepted:date i_licensenumber:text i_useful:int "
     "i_methoddepreciation:int i_residualvalue:real i_checkout:date i_image:text "
     "i_costcenter_id:text i_dateprogrammed:date i_user_id_creation:int "
     "i_user_id_modifier:int i_projectid:int i_pc_id:int io:i_profile_id:int "
     "i_department_id:text i_numberdep_id:text i_country_id:text i_city_id:text "
     "i_site_id:text i_building_id:text i_floor_id:text i_company_id:text i_urlmap:text "
     "i_address:text"},
    {"PRC_COUNTABLE_SUPPORT",
     "i_operation:text i_ci_id:int i_countablesupport_id:int i_supportdoc_id:int "
     "i_language:int i_option:text"},
    {"PRC_KRX_ADDITIONAL_FIELDS",
     "i_operation:text i_option:text io:i_field_id:int i_name:text i_caption:text i_type:int "
     "i_table:text i_mandatory:int i_visible:int i_reg_history:int i_project_id:int "
     "i_order:int i_cmdb_category:int i_mask:text i_value:text i_item_id:int"},
};

// Procedures whose answer has rows for some operation.
const std::set<std::string> kWithCursor = {"PRC_ZENT_PROJECT", "PRC_CATEGORY_ITEM", "PRC_KRX_VENDOR",
                                           "PRC_KRX_CATALOG",  "PRC_KRX_STATUS",    "PRC_CI_STATUSBYCATEGORY",
                                           "PRC_KRX_PROVIDER", "PRC_USERS",         "PRC_KRX_ADDITIONAL_FIELDS"};

// The kind of a type by the name the driver gives it.
std::string Kind(const std::string& type) {
  // A type name not listed here passes through unchanged, so refcursor stays refcursor and meets
  // the expected "b:refcursor", and an unforeseen type shows its own name in the failure text.
  if (type == "int4") return "int";
  if (type == "varchar" || type == "text") return "text";
  if (type == "float8") return "real";
  if (type == "timestamp without time zone") return "date";
  return type;
}

// 'i' for an input, 'b' for an input-output parameter, 'o' for an output alone.
char Mode(int kind) {
  // A kind that is neither input nor input-output falls to 'o'. The tests expect 'b' for the
  // outputs, so a parameter declared as a plain output shows up as a mismatch.
  if (kind == SQL_PARAM_INPUT) return 'i';
  if (kind == SQL_PARAM_INPUT_OUTPUT) return 'b';
  return 'o';
}

// Turns the table entry and the driver's description into two maps of name to "mode:kind" and
// compares them whole, so a missing, extra, mistyped or wrongly directed parameter breaks the
// equality.
TEST(Convention, ProceduresDeclareExactlyTheParametersTheProgramUses) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  for (const auto& [procedure, names] : kProgramParameters) {
    SCOPED_TRACE(procedure);
    std::map<std::string, std::string> expected;  // name -> "mode:kind"
    std::istringstream words(names);
    for (std::string word; words >> word;) {
      // With position 0, rfind is a starts-with test. The prefix has to go before the colon is
      // looked for, or the name would come out as io. For example io:i_code_value:text becomes
      // i_code_value:text, its colon is at 12, and the entry is i_code_value with b:text;
      // i_language:int gives i:int.
      const bool inout = word.rfind("io:", 0) == 0;
      if (inout) word = word.substr(3);
      auto colon = word.find(':');
      expected[word.substr(0, colon)] = std::string(inout ? "b:" : "i:") + word.substr(colon + 1);
    }
    // The table leaves these two out, so they are added for each procedure. Mode b is expected
    // although the o_ prefix suggests a plain output.
    expected["o_err_cod"] = "b:int";
    expected["o_err_msg"] = "b:text";
    if (kWithCursor.count(procedure)) expected["o_cursor"] = "b:refcursor";

    auto parameters = cmdb.Describe(procedure);
    std::map<std::string, std::string> actual;
    for (const auto& p : parameters) {
      actual[p.name] = std::string(1, Mode(p.kind)) + ":" + Kind(p.typeName);
      // Checks the direction again by prefix, which names the offending parameter in the failure.
      // In-out parameters with an i_ name, such as i_ci_id, are held to it by the map comparison
      // alone.
      if (p.name.rfind("o_", 0) == 0 || p.name.rfind("io_", 0) == 0) {
        EXPECT_EQ(Mode(p.kind), 'b') << p.name;
      }
    }
    EXPECT_EQ(actual, expected);
    ASSERT_FALSE(parameters.empty());
    if (kWithCursor.count(procedure)) {
      // The maps sort by name and lose the declared order, so the cursor's place at the end is
      // read from the driver's list.
      EXPECT_EQ(parameters.back().name, "o_cursor");
    }
  }

  // This procedure has neither an operation nor the error outputs, so it stands outside the table.
  // Its two parameters are checked by position, and the size is asserted first because the
  // indexing relies on it.
  auto sequence = cmdb.Describe("ASC_SEQUENCE_ADM");
  ASSERT_EQ(sequence.size(), 2u);
  EXPECT_EQ(sequence[0].name, "i_table");
  EXPECT_EQ(Kind(sequence[0].typeName), "text");
  EXPECT_EQ(sequence[1].name, "o_nextvalue");
  EXPECT_EQ(Mode(sequence[1].kind), 'b');
  EXPECT_EQ(Kind(sequence[1].typeName), "int");
}

// Sends four refused requests to each procedure in the table. Call binds a parameter that is not
// given as null, so the refusal has to come even though the other inputs are missing.
TEST(Convention, UnknownRequestsAnswerACodeAndOpenTheCursor) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  // An unknown operation, S with an unknown option, and two requests with nulls. In SQL a
  // comparison with null is neither true nor false, so null can take a different path through a
  // procedure's tests than a wrong letter does.
  const std::vector<std::pair<Value, Value>> requests = {
      {"X", "A"}, {"S", "ZZ"}, {std::nullopt, std::nullopt}, {"S", std::nullopt}};
  for (const auto& [procedure, names] : kProgramParameters) {
    for (const auto& [operation, option] : requests) {
      SCOPED_TRACE(procedure + " " + operation.value_or("null") + "/" + option.value_or("null"));
      auto result = cmdb.Call(procedure, {{"i_operation", operation}, {"i_option", option}});
      EXPECT_EQ(result.Code(), 8);
      EXPECT_FALSE(result.Message().empty());
      // hasCursor tells that a refcursor parameter is declared, cursorOpened that a result set
      // arrived, so a declared cursor left closed fails on the second check.
      EXPECT_EQ(result.hasCursor, kWithCursor.count(procedure) == 1);
      if (result.hasCursor) {
        EXPECT_TRUE(result.cursorOpened);
      }
    }
  }
}

// Looks at the raw fields of the result instead of its accessors. Outputs are compared as text,
// since Call binds all parameters as wide characters, hence "8" and not 8.
TEST(Convention, TheOdbcDriverDescribesAndCallsEveryProcedure) {
  FreshDatabase db;
  OdbcCaller odbc(db);
  for (const auto& [procedure, names] : kProgramParameters) {
    SCOPED_TRACE(procedure);
    auto described = odbc.Describe(procedure);
    ASSERT_FALSE(described.empty());
    for (const auto& d : described) {
      const bool output = d.name.rfind("o_", 0) == 0 || d.name.rfind("io_", 0) == 0;
      if (output) {
        EXPECT_EQ(d.kind, SQL_PARAM_INPUT_OUTPUT) << d.name;
      }
    }
    // A refused request still hands the driver an open cursor to read.
    auto outcome = odbc.Call(procedure, {{"i_operation", "X"}, {"i_option", "A"}});
    EXPECT_EQ(outcome.outputs.at("o_err_cod"), "8");
    if (kWithCursor.count(procedure)) {
      // resultSets counts just the results that have columns, so exactly one means that the cursor
      // was open and no second set came with it.
      EXPECT_EQ(outcome.resultSets, 1);
      EXPECT_TRUE(outcome.rows.empty());
    }
  }
  auto next = odbc.Call("ASC_SEQUENCE_ADM", {{"i_table", "CI_GROUP_PROFILE_ITEM"}});
  EXPECT_EQ(next.outputs.at("o_nextvalue"), "1000");
}

// The steps share one database and each Call commits on its own, so the name check at the end can
// find the item inserted before it.
TEST(Convention, ReadsAndWritesWorkThroughTheOdbcDriver) {
  FreshDatabase db;
  OdbcCaller odbc(db);

  auto projects = odbc.Call("PRC_ZENT_PROJECT", {{"i_operation", "S"}, {"i_option", "A"}, {"i_language", "1"}});
  EXPECT_EQ(projects.outputs.at("o_err_cod"), "0");
  EXPECT_EQ(projects.resultSets, 1);
  ASSERT_FALSE(projects.columns.empty());
  EXPECT_EQ(projects.columns[0], "FL_INT_ID");
  EXPECT_EQ(projects.rows.size(), 3u);

  // Parameter names may be in either case because Call compares them in lower case. The option and
  // i_code_value are not given and go in as null; the value of the new code comes back through
  // i_code_value.
  auto code = odbc.Call("PRC_KRX_CATALOG", {{"I_LANGUAGE", "1"},
                                            {"I_OPERATION", "I"},
                                            {"i_cata_description", "BRAND"},
                                            {"i_cata_datatype", "N"},
                                            {"i_code_additional", "Acer"},
                                            {"i_code_status", "1"},
                                            {"i_code_description", ""}});
  EXPECT_EQ(code.outputs.at("o_err_cod"), "0");
  EXPECT_EQ(code.outputs.at("i_code_value"), "1000");
  EXPECT_EQ(code.resultSets, 1);

  // The values exercise the conversion from text: fractions, a negative number, a leap day with a
  // time and a non-ASCII letter. i_profile_id is not sent, yet an id is expected back in it.
  auto item = odbc.Call("PRC_CONFIGURATION_ITEM", {{"I_LANGUAGE", "1"},
                                                   {"I_OPERATION", "I"},
                                                   {"i_option", "A"},
                                                   {"i_ci_id", "0"},
                                                   {"i_name", "PC-ODBC"},
                                                   {"i_price", "1500.75"},
                                                   {"i_impact", "1"},
                                                   {"i_grouping_id", "-1"},
                                                   {"i_checkin", "2024-02-29 13:45:00"},
                                                   {"i_methoddepreciation", "6"},
                                                   {"i_residualvalue", "0.5"},
                                                   {"i_projectid", "1"},
                                                   {"i_category_id", "12"},
                                                   {"i_city_id", "1"},
                                                   {"i_address", "Calle ñ"}});
  EXPECT_EQ(item.outputs.at("o_err_cod"), "0") << item.outputs.at("o_err_msg").value_or("");
  EXPECT_EQ(item.outputs.at("i_ci_id"), "1000");
  EXPECT_EQ(item.outputs.at("i_profile_id"), "1000");
  // The join returns a row only if both the item and its profile were stored, so one comparison
  // covers both tables.
  EXPECT_EQ(db.Query("SELECT fl_dbl_price, fl_dt_checkin, fl_int_methoddepreciation, fl_txt_address "
                     "FROM ci_configuration_item JOIN ci_profile_item USING (fl_int_ci_id) "
                     "WHERE fl_int_ci_id = 1000"),
            (std::vector<std::vector<std::string>>{{"1500.75", "2024-02-29 13:45:00", "6", "Calle ñ"}}));

  // The stored name is PC-ODBC, so the answer 1 also shows that the check ignores case.
  auto taken = odbc.Call("PRC_CONFIGURATION_ITEM",
                         {{"I_OPERATION", "S"}, {"I_OPTION", "AF"}, {"I_CI_ID", "-1"}, {"i_name", "pc-odbc"}});
  EXPECT_EQ(taken.outputs.at("o_err_cod"), "1");
}

}  // namespace
}  // namespace quorvix::test

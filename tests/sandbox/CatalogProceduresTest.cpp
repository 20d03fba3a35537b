// Reference codes, statuses with their category links, providers and users.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sandbox/OdbcCaller.h"

namespace quorvix::test {
namespace {

using Inputs = std::vector<std::pair<std::string, Value>>;

// Looks a code up by its kind and its value, not by its id. `value` may be null, which lets a test
// pass on an output parameter just as it came back.
CallResult FindCode(OdbcCaller& cmdb, const std::string& kind, const Value& value) {
  return cmdb.Call("PRC_KRX_CATALOG", {{"I_LANGUAGE", "1"},
                                       {"I_OPERATION", "S"},
                                       {"i_cata_description", kind},
                                       {"i_code_value", value},
                                       {"I_OPTION", "B"}});
}

// The parameters the reference catalogue sends for a new code named `name`.
CallResult SaveCode(OdbcCaller& cmdb, const std::string& operation, const std::string& kind, const Value& name,
                    const Inputs& extra = {}) {
  // No i_code_value is sent by default, so an insert makes the procedure choose one. A delete
  // sends status 0 and the other operations send 1.
  Inputs inputs = {{"I_LANGUAGE", "1"},          {"I_OPERATION", operation},
                   {"i_cata_description", kind}, {"i_cata_datatype", "N"},
                   {"i_code_additional", name},  {"i_code_status", operation == "D" ? "0" : "1"},
                   {"i_code_description", ""}};
  // Extras go last so that they take effect over the defaults. With i_code_status "1" followed by
  // "5", the expected answer is 2, for a bad status.
  inputs.insert(inputs.end(), extra.begin(), extra.end());
  return cmdb.Call("PRC_KRX_CATALOG", inputs);
}

TEST(Catalog, OptionBFindsACodeOfOneKindByValue) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  struct Case {
    std::string kind;
    std::string value;
    std::string name;  // "" when no row is expected
  };
  // A value has meaning only within its kind: 1 is Dell among brands and Bogotá among cities.
  // Values may also be text, as CC-100 is. An unknown kind, an unknown value and an empty value
  // all answer code 0 with no rows, so a failed lookup is not an error.
  const std::vector<Case> cases = {{"BRAND", "1", "Dell"},
                                   {"MEASURE_UNIT", "2", "Gigabyte"},
                                   {"CITY", "1", "Bogotá"},
                                   {"COST_CENTER", "CC-100", "Administración"},
                                   {"COST_CENTER", "CC-900", ""},
                                   {"BRAND", "99", ""},
                                   {"CI_PROFILE", "2", "Crítico"},
                                   {"NO_SUCH_KIND", "1", ""},
                                   {"BRAND", "", ""}};
  for (const auto& c : cases) {
    auto result = FindCode(cmdb, c.kind, c.value);
    EXPECT_EQ(result.Code(), 0);
    ASSERT_TRUE(result.cursorOpened);
    if (c.name.empty()) {
      EXPECT_TRUE(result.rows.empty()) << c.kind << " " << c.value;
    } else {
      // This has to stop the test on failure, because the checks below read row 0.
      ASSERT_EQ(result.rows.size(), 1u) << c.kind << " " << c.value;
      EXPECT_EQ(result.Cell(0, "code_value"), c.value);
      EXPECT_EQ(result.Cell(0, "code_additional"), c.name);
      result.Cell(0, "code_description");
    }
  }
  // The description is a separate column from the name: Dell is the short name and Dell
  // Technologies its description.
  EXPECT_EQ(FindCode(cmdb, "BRAND", "1").Cell(0, "code_description"), "Dell Technologies");
}

TEST(Catalog, InsertGivesANewCodeItsValue) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  auto brand = SaveCode(cmdb, "I", "BRAND", "Asus");
  ASSERT_EQ(brand.Code(), 0) << brand.Message();
  ASSERT_TRUE(brand.cursorOpened);
  // If the procedure gave no value back, the empty fallback makes std::stoi throw on the next
  // line, so the test fails there and does not go on with a made-up number.
  const auto value = brand.Out("i_code_value").value_or("");
  EXPECT_GE(std::stoi(value), 1000);
  EXPECT_EQ(FindCode(cmdb, "BRAND", value).Cell(0, "code_additional"), "Asus");

  // Measure units need numeric values; every kind takes its own names.
  auto unit = SaveCode(cmdb, "I", "MEASURE_UNIT", "Litro");
  ASSERT_EQ(unit.Code(), 0);
  // The unit is created after the brand and must get a larger number although it belongs to
  // another kind, so generated values keep rising across kinds.
  EXPECT_GT(std::stoi(unit.Out("i_code_value").value_or("")), std::stoi(value));
  // Asus is already a brand by now. Its acceptance as a city shows that names are unique per kind.
  EXPECT_EQ(SaveCode(cmdb, "I", "CITY", "Asus").Code(), 0);
  // The apostrophe must survive both the write and the lookup, which would break if the text were
  // pasted unescaped into an SQL string literal.
  auto quoted = SaveCode(cmdb, "I", "COMPANY", "O'Neil");
  ASSERT_EQ(quoted.Code(), 0);
  EXPECT_EQ(FindCode(cmdb, "COMPANY", quoted.Out("i_code_value")).Cell(0, "code_additional"), "O'Neil");

  // A value sent by the caller is kept and returned as it is; 77 lies below the generated range,
  // so it cannot have been assigned by the procedure.
  auto given = SaveCode(cmdb, "I", "MODEL", "ThinkPad T14", {{"i_code_value", "77"}});
  EXPECT_EQ(given.Code(), 0);
  EXPECT_EQ(given.Out("i_code_value"), "77");
  // Asus was also saved as a city, so the query joins the kind and counts brands alone. Without
  // that condition it would find 2.
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM krx_catalog_code c JOIN krx_catalog k "
                      "ON k.cata_id = c.code_cata_id WHERE cata_description = 'BRAND' "
                      "AND code_additional = 'Asus'"),
            "1");
}

TEST(Catalog, RefusedWritesAnswerACodeAndStillOpenTheCursor) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  // Taken before the table of cases is built, because building that table already runs the calls.
  const auto before = db.Scalar("SELECT count(*) FROM krx_catalog_code");
  struct Case {
    const char* what;
    CallResult result;
    int code;
  };
  // Each call runs while this list is initialised, from top to bottom, and the loop afterwards
  // just inspects the stored results. Acer has to stay free throughout: if one case stored it,
  // later cases could answer 1 for a taken name. Deletes send an empty name and still answer 3, so
  // the name is not checked for them.
  const std::vector<Case> cases = {
      {"name taken", SaveCode(cmdb, "I", "BRAND", "Dell"), 1},
      {"value taken", SaveCode(cmdb, "I", "BRAND", "Acer", {{"i_code_value", "1"}}), 1},
      {"value not numeric", SaveCode(cmdb, "I", "BRAND", "Acer", {{"i_code_value", "X1"}}), 2},
      {"empty name", SaveCode(cmdb, "I", "BRAND", ""), 2},
      {"no name", SaveCode(cmdb, "I", "BRAND", std::nullopt), 2},
      {"unknown kind", SaveCode(cmdb, "I", "NO_SUCH_KIND", "Acer"), 2},
      {"bad status", SaveCode(cmdb, "I", "BRAND", "Acer", {{"i_code_status", "5"}}), 2},
      {"update of a missing code", SaveCode(cmdb, "U", "BRAND", "Acer", {{"i_code_value", "99"}}), 3},
      {"delete of a missing code", SaveCode(cmdb, "D", "BRAND", "", {{"i_code_id", "99"}}), 3},
      {"unknown operation", SaveCode(cmdb, "X", "BRAND", "Acer"), 8},
      {"unknown read option", SaveCode(cmdb, "S", "BRAND", "Acer", {{"I_OPTION", "Z"}}), 8},
      {"unknown write option", SaveCode(cmdb, "I", "BRAND", "Acer", {{"I_OPTION", "Z"}}), 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.Code(), c.code) << c.what << ": " << c.result.Message();
    // A refusal has to explain itself as well as carry a code, so an empty message counts as a
    // failure.
    EXPECT_FALSE(c.result.Message().empty()) << c.what;
    EXPECT_TRUE(c.result.cursorOpened) << c.what;
  }
  // The same total as before shows that none of the refused inserts stored a row and none of the
  // refused deletes removed one.
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM krx_catalog_code"), before);
}

TEST(Catalog, UpdateAndDeleteNameTheCodeByIdOrValue) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  // Here the code is named by its value, with no i_code_id. The update keeps the value 4 and
  // changes the name, as the lookup below confirms.
  auto renamed = SaveCode(cmdb, "U", "BRAND", "Lenovo Group", {{"i_code_value", "4"}});
  ASSERT_EQ(renamed.Code(), 0) << renamed.Message();
  EXPECT_EQ(renamed.Out("i_code_value"), "4");
  EXPECT_EQ(FindCode(cmdb, "BRAND", "4").Cell(0, "code_additional"), "Lenovo Group");
  // Dell belongs to the brand with value 1, so renaming another brand to it is refused with 1,
  // just as an insert would be.
  EXPECT_EQ(SaveCode(cmdb, "U", "BRAND", "Dell", {{"i_code_value", "4"}}).Code(), 1);

  // The delete names the same code by id instead. The id and the value are both 4 for this seeded
  // brand, and the procedure must return the value although the caller never sent it.
  auto removed = SaveCode(cmdb, "D", "BRAND", "", {{"i_code_id", "4"}});
  ASSERT_EQ(removed.Code(), 0) << removed.Message();
  EXPECT_EQ(removed.Out("i_code_value"), "4");
  EXPECT_TRUE(FindCode(cmdb, "BRAND", "4").rows.empty());
  // Deleting again, this time by value, answers 3. Both ways of naming a code must therefore agree
  // that it is gone.
  EXPECT_EQ(SaveCode(cmdb, "D", "BRAND", "", {{"i_code_value", "4"}}).Code(), 3);
}

// The parameters the status catalogue sends to write a status.
Inputs StatusWrite(const std::string& operation, const std::string& id, const std::string& name,
                   const std::string& foreRgb = "0.0.0", const std::string& backRgb = "255.255.255") {
  // Colours go twice, as a number and as dotted text, and the defaults agree: 255 + 255 * 256 +
  // 255 * 65536 is 16777215. Changing `foreRgb` or `backRgb` leaves the number as it was, so a
  // test that wants the text to decide must also override the number. i_beh_stage is left out, and
  // callers may append it.
  return {{"i_operation", operation},
          {"io_stat_id", id},
          {"i_stat_app_cat", "5"},
          {"i_stat_name", name},
          {"i_stat_description", name},
          {"i_stat_back_color", "16777215"},
          {"i_stat_fore_color", "0"},
          {"i_stat_back_color_rgb", backRgb},
          {"i_stat_fore_color_rgb", foreRgb},
          {"i_beh_time_cal", "0"},
          {"i_beh_route", "0"},
          {"i_beh_solved", "0"},
          {"i_stat_project", "1"},
          {"i_beh_ecab", "0"},
          {"i_known_error", "0"},
          {"i_beh_lock", "0"},
          {"i_beh_provider", "0"},
          {"i_allocate", "0"},
          {"i_beh_canceled", "-1"}};
}

// io_stat_id serves as the search key here, while on an insert the same parameter carries the new
// id back.
CallResult ReadStatus(OdbcCaller& cmdb, int id) {
  return cmdb.Call("PRC_KRX_STATUS", {{"I_OPERATION", "S"}, {"I_OPTION", "C"}, {"io_stat_id", std::to_string(id)}});
}

TEST(Status, OptionCReadsAStatusWithItsBehaviour) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  auto status = ReadStatus(cmdb, 3);
  ASSERT_EQ(status.Code(), 0);
  ASSERT_EQ(status.rows.size(), 1u);
  // The pairs are compared by column name, so the order of columns in the cursor does not matter.
  // Status 3 is useful as a sample because its stage and canceled values are not 0, which would
  // expose a column filled with a plain default.
  const std::vector<std::pair<std::string, std::string>> expected = {{"stat_id", "3"},
                                                                     {"stat_app_category", "5"},
                                                                     {"stat_name", "Dado de baja"},
                                                                     {"stat_description", "Fuera de servicio"},
                                                                     {"stat_foreground_color_rgb", "255.255.255"},
                                                                     {"stat_background_color_rgb", "255.0.0"},
                                                                     {"time_cal", "0"},
                                                                     {"route", "0"},
                                                                     {"solved", "0"},
                                                                     {"stage", "2"},
                                                                     {"stbe_ecab", "0"},
                                                                     {"stbe_known_error", "0"},
                                                                     {"stbe_lock", "0"},
                                                                     {"canceled", "1"},
                                                                     {"provider", "0"}};
  for (const auto& [column, value] : expected) EXPECT_EQ(status.Cell(0, column), value) << column;

  // An unknown id is an empty result with code 0 and an open cursor, unlike an update or delete of
  // the same id, which answers 3.
  auto none = ReadStatus(cmdb, 999);
  EXPECT_EQ(none.Code(), 0);
  EXPECT_TRUE(none.cursorOpened);
  EXPECT_TRUE(none.rows.empty());
}

TEST(Status, InsertReturnsTheNewIdAndUpdateChangesIt) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  auto created = cmdb.Call("PRC_KRX_STATUS", StatusWrite("I", "0", "Prestado"));
  ASSERT_EQ(created.Code(), 0) << created.Message();
  EXPECT_TRUE(created.cursorOpened);
  // The insert sends io_stat_id as "0" and reads the generated id from the same parameter, so it
  // acts as both input and output.
  const int id = created.OutInt("io_stat_id");
  EXPECT_GE(id, 1000);
  auto read = ReadStatus(cmdb, id);
  ASSERT_EQ(read.rows.size(), 1u);
  EXPECT_EQ(read.Cell(0, "stat_name"), "Prestado");
  EXPECT_EQ(read.Cell(0, "stat_background_color_rgb"), "255.255.255");
  EXPECT_EQ(read.Cell(0, "stage"), "0");  // not sent
  // The flag comes back exactly as sent. It is not reduced to 0 or 1; the seeded status 3 holds 1
  // in the same column.
  EXPECT_EQ(read.Cell(0, "canceled"), "-1");
  // Status names need not be unique, unlike code names: the second Prestado is accepted and takes
  // the next id.
  EXPECT_EQ(cmdb.Call("PRC_KRX_STATUS", StatusWrite("I", "0", "Prestado")).OutInt("io_stat_id"), id + 1);

  auto staged = StatusWrite("U", std::to_string(id), "Prestado largo", "1.2.3");
  staged.emplace_back("i_beh_stage", "3");
  // StatusWrite has already put in the number "0" for this colour, so the null is appended after
  // it to override it. That leaves the dotted text 1.2.3 as the source of the stored number.
  staged.emplace_back("i_stat_fore_color", std::nullopt);
  auto updated = cmdb.Call("PRC_KRX_STATUS", staged);
  ASSERT_EQ(updated.Code(), 0) << updated.Message();
  EXPECT_EQ(updated.OutInt("io_stat_id"), id);
  read = ReadStatus(cmdb, id);
  EXPECT_EQ(read.Cell(0, "stat_name"), "Prestado largo");
  EXPECT_EQ(read.Cell(0, "stage"), "3");
  // The first part of the dotted text is the lowest byte: 1.2.3 gives 1 + 512 + 196608, which is
  // 197121. Reading the parts in the opposite order would give 66051.
  EXPECT_EQ(read.Cell(0, "stat_fore_color"), std::to_string(1 + 2 * 256 + 3 * 65536));
}

TEST(Status, RefusedWritesAnswerACodeAndStillOpenTheCursor) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  auto call = [&](const Inputs& inputs) { return cmdb.Call("PRC_KRX_STATUS", inputs); };
  // StatusWrite sends no option, so an unknown one has to be added by hand. The operation stays a
  // valid insert, which leaves the option as the sole reason for the refusal.
  auto option = StatusWrite("I", "0", "Nuevo");
  option.emplace_back("i_option", "Q");
  struct Case {
    const char* what;
    CallResult result;
    int code;
  };
  // The calls run in order as the list is built. A colour needs three parts, each no higher than
  // 255, so 10.20 and 300.0.0 both fail with 2. Deletes send nothing but the operation and the id.
  // Code 3 means the status does not exist, and 4 that it exists but is still used.
  const std::vector<Case> cases = {
      {"colour of two parts", call(StatusWrite("I", "0", "Nuevo", "10.20")), 2},
      {"colour part above 255", call(StatusWrite("I", "0", "Nuevo", "0.0.0", "300.0.0")), 2},
      {"empty name", call(StatusWrite("I", "0", "")), 2},
      {"update of a missing status", call(StatusWrite("U", "999", "Nuevo")), 3},
      {"delete of a missing status", call({{"i_operation", "D"}, {"io_stat_id", "999"}}), 3},
      {"delete of a status in use", call({{"i_operation", "D"}, {"io_stat_id", "1"}}), 4},
      {"unknown operation", call(StatusWrite("X", "0", "Nuevo")), 8},
      {"unknown option", call(option), 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.Code(), c.code) << c.what << ": " << c.result.Message();
    EXPECT_TRUE(c.result.cursorOpened) << c.what;
  }
  // This must be checked before the successful delete below. Five is the seeded total, so no
  // refused insert or delete changed the table.
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM krx_status"), "5");

  auto removed = call({{"i_operation", "D"}, {"io_stat_id", "4"}});
  EXPECT_EQ(removed.Code(), 0) << removed.Message();
  // Removing a status must also clear its category links, or rows would remain that point to a
  // status that no longer exists.
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM ci_status_by_category WHERE fl_int_status_id = 4"), "0");
}

// `project` may be null, which asks for the statuses whatever their project, whereas a number
// restricts the list to that project.
CallResult StatusesOf(OdbcCaller& cmdb, int category, const Value& project) {
  return cmdb.Call("PRC_CI_STATUSBYCATEGORY", {{"I_LANGUAGE", "1"},
                                               {"I_OPERATION", "S"},
                                               {"I_option", "A"},
                                               {"i_category_id", std::to_string(category)},
                                               {"i_project", project}});
}

TEST(StatusByCategory, OptionAListsTheStatusesLinkedToACategory) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  auto linked = StatusesOf(cmdb, 11, "1");
  ASSERT_EQ(linked.Code(), 0);
  EXPECT_EQ(linked.ColumnValues("stat_id"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(linked.ColumnValues("fl_int_category_id"), (std::vector<std::string>{"11", "11"}));
  // With a null project the same two statuses come back as for project 1, so null must not be
  // compared as a value, which would match nothing in SQL.
  EXPECT_EQ(StatusesOf(cmdb, 11, std::nullopt).rows.size(), 2u);
  // Category 11 has links, but not for project 2, and category 14 has none for project 1. Both
  // give an empty list.
  EXPECT_TRUE(StatusesOf(cmdb, 11, "2").rows.empty());
  EXPECT_TRUE(StatusesOf(cmdb, 14, "1").rows.empty());
}

TEST(StatusByCategory, WritesLinkAndUnlink) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  // Status and category may be null so that a missing argument can be told apart from an id that
  // does not exist: the first answers 2, the second 4.
  auto write = [&](const std::string& operation, const Value& status, const Value& category) {
    return cmdb.Call(
        "PRC_CI_STATUSBYCATEGORY",
        {{"I_LANGUAGE", "1"}, {"I_OPERATION", operation}, {"i_status_id", status}, {"i_category_id", category}});
  };
  struct Case {
    const char* what;
    CallResult result;
    int code;
  };
  // Order matters, as each call acts on the links left by the one before. The second link fails
  // with 1 because the first succeeded, and the second unlink fails with 3 for the same reason. A
  // missing category or status answers 4, which keeps it distinct from a missing link.
  const std::vector<Case> cases = {
      {"link", write("I", "3", "11"), 0},
      {"link again", write("I", "3", "11"), 1},
      {"no such category", write("I", "3", "999"), 4},
      {"no such status", write("I", "999", "11"), 4},
      {"no status", write("I", std::nullopt, "11"), 2},
      {"unlink", write("D", "2", "11"), 0},
      {"unlink again", write("D", "2", "11"), 3},
      {"unknown operation", write("U", "3", "11"), 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.Code(), c.code) << c.what << ": " << c.result.Message();
    EXPECT_TRUE(c.result.cursorOpened) << c.what;
  }
  // Category 11 started with statuses 1 and 2. Linking 3 and unlinking 2 leaves 1 and 3, so the
  // refused calls changed nothing.
  EXPECT_EQ(StatusesOf(cmdb, 11, "1").ColumnValues("stat_id"), (std::vector<std::string>{"1", "3"}));
}

TEST(Provider, OptionBReadsAVendorWithEveryColumn) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  auto read = [&](int id) {
    return cmdb.Call(
        "PRC_KRX_PROVIDER",
        {{"I_LANGUAGE", "1"}, {"I_OPERATION", "S"}, {"I_OPTION", "B"}, {"i_provider_id", std::to_string(id)}});
  };
  auto dell = read(1);
  ASSERT_EQ(dell.Code(), 0);
  ASSERT_EQ(dell.rows.size(), 1u);
  // This loop checks that the columns can be read by these names and does not look at their
  // values. A renamed or dropped column fails here with its name in the message.
  for (const char* column : {"VENDORID", "COMPANY",  "CONTACT", "ADDRESS1", "ADDRESS2",  "ADDRESS3",     "PHONE1",
                             "PHONE2",   "PHONE3",   "EXT",     "FAX",      "MOBIL",     "DESCRIPTION",  "EMAIL",
                             "WEBSITE",  "LOCATION", "NIT",     "CITYID",   "COUNTRYID", "VENDOR_STATUS"}) {
    EXPECT_NO_THROW(dell.Cell(0, column)) << column;
  }
  EXPECT_EQ(dell.Cell(0, "COMPANY"), "Dell Colombia");
  EXPECT_EQ(dell.Cell(0, "CITYID"), "1");
  // Vendor 6 holds a city id with no matching code and must still be returned with that id. A
  // query that joined the city with an inner join would lose the row.
  EXPECT_EQ(read(6).Cell(0, "CITYID"), "999");  // names no city code
  EXPECT_TRUE(read(999).rows.empty());
}

TEST(Users, OptionCReadsAUserWithProfileBossAndCodes) {
  FreshDatabase db;
  OdbcCaller cmdb(db);
  auto read = [&](int id) {
    return cmdb.Call(
        "PRC_USERS",
        {{"i_operation", "S"}, {"i_option", "C"}, {"i_codusuario", std::to_string(id)}, {"i_language", "1"}});
  };
  auto carlos = read(3);
  ASSERT_EQ(carlos.Code(), 0);
  ASSERT_EQ(carlos.rows.size(), 1u);
  // Most ids are paired with the text they resolve to, such as CITYID 2 with Medellín and
  // CodJefeInm 2 with Ana Pérez, so a join on the wrong kind or key shows up as a wrong name.
  // Dates are compared as text, with the time part included.
  const std::vector<std::pair<std::string, std::string>> expected = {{"CodUsuario", "3"},
                                                                     {"UName", "Carlos Gómez"},
                                                                     {"UserName", "cgomez"},
                                                                     {"CodPerfil", "3"},
                                                                     {"DES_PERFIL", "Técnico"},
                                                                     {"FecExpiracion", "2028-06-30 00:00:00"},
                                                                     {"EMail", "cgomez@korvane.example"},
                                                                     {"CodJefeInm", "2"},
                                                                     {"DES_JEFEINMEDATO", "Ana Pérez"},
                                                                     {"UsuaComments", "Soporte en sitio"},
                                                                     {"ULA", "0"},
                                                                     {"Nivel", "3"},
                                                                     {"USER_ACTIVE", "1"},
                                                                     {"USER_BIRTHDATE", "1990-09-01 00:00:00"},
                                                                     {"USER_LANGUAGE", "Esp"},
                                                                     {"PROFILEID", "3"},
                                                                     {"identity_type", "CE"},
                                                                     {"ROL1", "3"},
                                                                     {"ROL2", "1"},
                                                                     {"CodDepto", "1"},
                                                                     {"DES_DEPARTAMENTO", "Sistemas"},
                                                                     {"NUMBERDEPID", "1"},
                                                                     {"DES_NUMBERDEP", "Oficina 101"},
                                                                     {"COUNTRYID", "1"},
                                                                     {"DES_COUNTRY", "Colombia"},
                                                                     {"CITYID", "2"},
                                                                     {"DES_CITY", "Medellín"},
                                                                     {"SITEID", "2"},
                                                                     {"DES_SITE", "Bodega"},
                                                                     {"BUILDINGID", "1"},
                                                                     {"DES_BUILDING", "Torre A"},
                                                                     {"FLOORID", "1"},
                                                                     {"DES_FLOOR", "Piso 1"},
                                                                     {"COMPANYID", "2"},
                                                                     {"DES_COMPANY", "Filial Andina"},
                                                                     {"Cha_id", "3"},
                                                                     {"DES_CARGO", "Técnico de soporte"},
                                                                     {"USS_ID", "1"},
                                                                     {"DES_USER_STATUS", "Activo"}};
  for (const auto& [column, value] : expected) EXPECT_EQ(carlos.Cell(0, column), value) << column;
  // For these columns it is enough that they exist; their content is left open, so seed data may
  // change without breaking the test.
  for (const char* column :
       {"Address1", "Address2", "Address3", "Phone1", "Phone2", "Phone3", "Ext", "Fax", "Mobil", "USER_IMAGE"}) {
    EXPECT_NO_THROW(carlos.Cell(0, column)) << column;
  }

  auto admin = read(1);
  // User 1 has no boss, so both the id and the name must be null, not empty text or 0, and the
  // user must still be returned. This guards the lookup of the boss against becoming an inner
  // join.
  EXPECT_EQ(admin.Cell(0, "CodJefeInm"), std::nullopt);
  EXPECT_EQ(admin.Cell(0, "DES_JEFEINMEDATO"), std::nullopt);
  EXPECT_TRUE(read(999).rows.empty());
}

}  // namespace
}  // namespace quorvix::test

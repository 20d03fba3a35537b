// The status and reference catalogues: what each operation sends (statement trace) and
// what comes back from the sandbox CMDB.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CmdbFixture.h"
#include "Tools/Errors.h"
#include "domain/UCatalogueReference.h"
#include "domain/UCatalogueStatusApp.h"
#include "support/ExpectThrow.h"

using namespace quorvix;
using quorvix::test::CmdbTest;

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using StatusCatalogueTest = CmdbTest;
using ReferenceCatalogueTest = CmdbTest;

// Covers both catalogues in the same way: make a call, check the record or flag it gives, then
// check the parameters the database received. Lookups return an owned record, or null when nothing
// matches; saves return a flag and fill a message and a code held by the caller. The two
// catalogues differ when the database itself fails: status saves turn the error into false, while
// reference saves let it through. Some tests drop a procedure to force that failure, so those
// steps come last.
TEST_P(StatusCatalogueTest, ReadsAStatusById) {
  TStatusAppCatalogue& catalogue = TStatusAppCatalogue::Instance();
  auto status = catalogue.GetStatusById(3);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->StatusId(), 3);
  EXPECT_EQ(status->AppCategory(), 5);
  EXPECT_EQ(status->Name(), "Dado de baja");
  EXPECT_EQ(status->Description(), "Fuera de servicio");
  EXPECT_EQ(status->ForeColorRgb(), "255.255.255");
  EXPECT_EQ(status->ForeColor(), 16777215);
  // Only red is set, and red is the low byte, so the packed number is 255 as well.
  EXPECT_EQ(status->BackColorRgb(), "255.0.0");
  EXPECT_EQ(status->BackColor(), 255);
  EXPECT_EQ(status->Stage(), 2);
  EXPECT_EQ(status->Canceled(), 1);
  EXPECT_EQ(status->Allocate(), 0);

  auto call = LastCall("PRC_KRX_STATUS");
  // The id goes out as io_stat_id, the parameter through which a save also gets its new id back.
  EXPECT_EQ(SentNames(call), (std::set<std::string>{"i_operation", "i_option", "io_stat_id"}));
  EXPECT_EQ(Sent(call, "I_OPERATION").AsString(), "S");
  EXPECT_EQ(Sent(call, "I_OPTION").AsString(), "C");
  EXPECT_EQ(Sent(call, "io_stat_id").AsInteger(), 3);

  EXPECT_EQ(catalogue.GetStatusById(999), nullptr);

  // Filling in place differs from GetStatusById: a miss cannot give null, so the caller's record
  // just stays as it was, name and initial values included.
  TStatusApp untouched;
  untouched.SetName("sin cambio");
  catalogue.FillStatusById(999, untouched);
  EXPECT_EQ(untouched.Name(), "sin cambio");
  EXPECT_EQ(untouched.Canceled(), -1);
  catalogue.FillStatusById(2, untouched);
  EXPECT_EQ(untouched.Name(), "En reparación");
  // Red and green at 255 give 255 + 255 * 256 = 65535.
  EXPECT_EQ(untouched.BackColor(), 65535);
}

TEST_P(StatusCatalogueTest, AColourTextThatCannotBeReadReachesTheCaller) {
  // Spoils the stored text directly, as the record's own setter would refuse it.
  Db().Execute("UPDATE krx_status SET stat_background_color_rgb = '10.20' WHERE stat_id = 4");
  // Reading a row runs the same colour parsing as the setter, so one bad text makes the whole read
  // throw.
  EXPECT_THROW_WITH_MESSAGE(TStatusAppCatalogue::Instance().GetStatusById(4), ListError,
                            "El color '10.20' no tiene las partes rojo, verde y azul");
}

// Two inserts that differ in the stage, which decides whether a parameter is sent. Each one is
// checked in the flag, in the call and in the stored row.
TEST_P(StatusCatalogueTest, SaveStatusSendsTheRecordAndReadsTheNewId) {
  struct Case {
    const char* name;
    int stage;
    bool stageSent;
  };
  // Stage 0 counts as not set and is left out of the call; 3 is sent.
  const Case cases[] = {{"Sin etapa", 0, false}, {"Etapa tres", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStatusApp status;
    status.SetAppCategory(5);
    status.SetName(c.name);
    status.SetDescription("Nuevo");
    status.SetBackColorRgb("0.128.255");
    status.SetStage(c.stage);
    // Both outputs start with values the database would not give, so the checks below show that
    // they were overwritten.
    std::string message = "antes";
    int code = -7;
    EXPECT_TRUE(TStatusAppCatalogue::Instance().InsertStatus(status, 2, message, code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(message, "OK");
    // The new id is written back into the caller's record, which held 0 before.
    EXPECT_GE(status.StatusId(), 1000);

    auto call = LastCall("PRC_KRX_STATUS");
    std::set<std::string> expected = {
        "i_operation",           "io_stat_id",        "i_stat_app_cat",    "i_stat_name",
        "i_stat_description",    "i_stat_back_color", "i_stat_fore_color", "i_stat_back_color_rgb",
        "i_stat_fore_color_rgb", "i_beh_time_cal",    "i_beh_route",       "i_beh_solved",
        "i_stat_project",        "i_beh_ecab",        "i_known_error",     "i_beh_lock",
        "i_beh_provider",        "i_allocate",        "i_beh_canceled"};
    // Added only when expected, so the exact comparison also fails if a zero stage is sent.
    if (c.stageSent) expected.insert("i_beh_stage");
    EXPECT_EQ(SentNames(call), expected);
    EXPECT_EQ(Sent(call, "i_operation").AsString(), "I");
    // An insert sends the unset id 0, and the same parameter brings back the new one.
    EXPECT_EQ(Sent(call, "io_stat_id").AsInteger(), 0);
    // Red is 0, so green and blue make up the number: 32768 + 16711680 = 16744448.
    EXPECT_EQ(Sent(call, "i_stat_back_color").AsInteger(), 128 * 256 + 255 * 65536);
    EXPECT_EQ(Sent(call, "i_stat_back_color_rgb").AsString(), "0.128.255");
    EXPECT_EQ(Sent(call, "i_stat_fore_color_rgb").AsString(), "0.0.0");
    EXPECT_EQ(Sent(call, "i_stat_project").AsInteger(), 2);
    // The flag was never set, so its initial -1 goes out as it is, unlike the stage, which is held
    // back when unset.
    EXPECT_EQ(Sent(call, "i_beh_canceled").AsInteger(), -1);
    if (c.stageSent) {
      EXPECT_EQ(Sent(call, "i_beh_stage").AsInteger(), c.stage);
    }

    // Reads the row past the catalogue, in one text to compare. A stage that was not sent is
    // stored as 0, so both cases can use c.stage.
    EXPECT_EQ(Db().Scalar("SELECT stat_name || '/' || stage || '/' || stat_project || '/' ||"
                          " stat_back_color FROM krx_status WHERE stat_id = " +
                          std::to_string(status.StatusId())),
              std::string(c.name) + "/" + std::to_string(c.stage) + "/2/" + std::to_string(128 * 256 + 255 * 65536));
  }
}

// Two ways to get false: the procedure refuses and explains why, or the call itself fails. Only
// the first one fills the message and the code.
TEST_P(StatusCatalogueTest, SaveStatusTurnsRefusalsAndErrorsIntoFalse) {
  TStatusAppCatalogue& catalogue = TStatusAppCatalogue::Instance();
  TStatusApp missing;
  missing.SetStatusId(998);
  missing.SetName("No existe");
  std::string message;
  int code = 0;
  // A refusal by the procedure comes back as code 3 with its text.
  EXPECT_FALSE(catalogue.SaveStatus(missing, 1, TOperation::Update, message, code));
  EXPECT_EQ(code, 3);
  EXPECT_EQ(message, "El estado 998 no existe");

  // Without the procedure the call raises a database error, which the catalogue absorbs.
  Db().Execute("DROP PROCEDURE prc_krx_status");
  message = "del llamador";
  code = 0;
  EXPECT_FALSE(catalogue.InsertStatus(missing, 1, message, code));
  // The outputs are untouched after such an error, so false with code 0 means that the call failed
  // and not that the data was refused.
  EXPECT_EQ(message, "del llamador");
  EXPECT_EQ(code, 0);
}

TEST_P(StatusCatalogueTest, LinksAStatusToACategory) {
  TStatusAppCatalogue& catalogue = TStatusAppCatalogue::Instance();
  struct Case {
    TOperation operation;
    int statusId;
    int categoryId;
    bool result;
    int code;
  };
  // The order matters, as all four cases use the same pair. The first insert creates the link, the
  // second finds it and gets 1; the first delete removes it, the second finds nothing and gets 3.
  const Case cases[] = {
      {TOperation::Insert, 3, 11, true, 0},
      {TOperation::Insert, 3, 11, false, 1},
      {TOperation::Delete, 3, 11, true, 0},
      {TOperation::Delete, 3, 11, false, 3},
  };
  for (const Case& c : cases) {
    std::string message;
    int code = -1;
    // Adding has an entry point that fixes the operation, while deleting passes it explicitly.
    // Both must lead to the same procedure and the same parameters.
    bool result = c.operation == TOperation::Insert
                      ? catalogue.AddStatusToCategory(c.statusId, c.categoryId, message, code)
                      : catalogue.SaveStatusCategory(c.statusId, c.categoryId, c.operation, message, code);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(code, c.code);
    auto call = LastCall("PRC_CI_STATUSBYCATEGORY");
    EXPECT_EQ(SentNames(call), (std::set<std::string>{"i_language", "i_operation", "i_status_id", "i_category_id"}));
    EXPECT_EQ(Sent(call, "I_LANGUAGE").AsInteger(), 1);
    EXPECT_EQ(Sent(call, "I_OPERATION").AsString(), OperationCode(c.operation));
  }

  // The same rule as for saving a status: a failing call gives false and leaves the caller's
  // message alone.
  Db().Execute("DROP PROCEDURE prc_ci_statusbycategory");
  std::string message = "del llamador";
  int code = 0;
  EXPECT_FALSE(catalogue.AddStatusToCategory(1, 10, message, code));
  EXPECT_EQ(message, "del llamador");
}

TEST_P(StatusCatalogueTest, ListsTheStatusesOfACategory) {
  TStatusAppCatalogue& catalogue = TStatusAppCatalogue::Instance();
  // The list comes back as a reference and not as an owned TOpenResultSet, so the test finishes
  // with each list before it asks for the next.
  TDataSet& first = catalogue.GetStatusesByCategory(11, 1);
  // A set, because the order of the statuses is not part of this check.
  std::set<int> ids;
  for (first.First(); !first.Eof(); first.Next()) {
    EXPECT_EQ(first.FieldByName("fl_int_category_id").AsInteger(), 11);
    ids.insert(first.FieldByName("stat_id").AsInteger());
  }
  EXPECT_EQ(ids, (std::set<int>{1, 2}));
  auto call = LastCall("PRC_CI_STATUSBYCATEGORY");
  EXPECT_EQ(SentNames(call),
            (std::set<std::string>{"i_language", "i_operation", "i_option", "i_category_id", "i_project"}));
  EXPECT_EQ(Sent(call, "I_OPTION").AsString(), "A");
  EXPECT_EQ(Sent(call, "i_project").AsInteger(), 1);

  // Category 31 is empty for project 1 but has status 4 for project 2, so the project really
  // narrows the list.
  TDataSet& second = catalogue.GetStatusesByCategory(31, 1);
  EXPECT_TRUE(second.IsEmpty());
  TDataSet& third = catalogue.GetStatusesByCategory(31, 2);
  ASSERT_EQ(third.RecordCount(), 1);
  EXPECT_EQ(third.FieldByName("stat_id").AsInteger(), 4);
}

// Starts with the general lookup, which takes the kind as an argument, and then runs the named
// lookups to see that each one passes its own kind.
TEST_P(ReferenceCatalogueTest, FindsACodeByValue) {
  TReferenceCatalogue& catalogue = TReferenceCatalogue::Instance();
  auto brand = catalogue.FindCode("1", TCatalogueKind::Brand);
  ASSERT_NE(brand, nullptr);
  EXPECT_EQ(brand->CodeValue(), "1");
  EXPECT_EQ(brand->CodeAdditional(), "Dell");
  EXPECT_EQ(brand->CodeDescription(), "Dell Technologies");
  // A lookup leaves the code id at 0; the value identifies the code.
  EXPECT_EQ(brand->CodeId(), 0);
  auto call = LastCall("PRC_KRX_CATALOG");
  EXPECT_EQ(SentNames(call),
            (std::set<std::string>{"i_language", "i_operation", "i_cata_description", "i_code_value", "i_option"}));
  EXPECT_EQ(Sent(call, "I_LANGUAGE").AsInteger(), 1);
  EXPECT_EQ(Sent(call, "I_OPTION").AsString(), "B");
  EXPECT_EQ(Sent(call, "i_code_value").AsString(), "1");

  EXPECT_EQ(catalogue.FindCode("77", TCatalogueKind::Brand), nullptr);
  // An empty value matches nothing and gives null, the same result as an unknown one.
  EXPECT_EQ(catalogue.FindCode("", TCatalogueKind::City), nullptr);

  using Find = std::function<std::unique_ptr<TReferenceLookup>(const std::string&)>;
  struct Case {
    Find find;
    const char* kind;
    const char* value;
    const char* name;
  };
  // Turns a member function pointer into a plain call on the catalogue, so that lookups can sit in
  // one table. The lambda holds the catalogue by reference and the member pointer by value, as the
  // pointer is a parameter that ends with bind.
  auto bind = [&catalogue](auto member) {
    return [&catalogue, member](const std::string& value) { return (catalogue.*member)(value); };
  };
  // The value 1 or 2 occurs in several kinds with different names, so a lookup that asked for the
  // wrong kind would return the wrong name. CC-200 shows why values are handled as text.
  const Case cases[] = {
      {bind(&TReferenceCatalogue::FindNumberDep), "NUMBERDEP", "2", "Oficina 202"},
      {bind(&TReferenceCatalogue::FindDepartment), "DEPARTMENT", "3", "Recursos Humanos"},
      {bind(&TReferenceCatalogue::FindFloor), "FLOOR", "1", "Piso 1"},
      {bind(&TReferenceCatalogue::FindCountry), "COUNTRY", "2", "México"},
      {bind(&TReferenceCatalogue::FindCity), "CITY", "2", "Medellín"},
      {bind(&TReferenceCatalogue::FindSite), "SITE", "2", "Bodega"},
      {bind(&TReferenceCatalogue::FindBuilding), "BUILDING", "1", "Torre A"},
      {bind(&TReferenceCatalogue::FindCompany), "COMPANY", "1", "Korvane S.A."},
      {bind(&TReferenceCatalogue::FindBrand), "BRAND", "3", "Cisco"},
      {bind(&TReferenceCatalogue::FindMeasureUnit), "MEASURE_UNIT", "3", "Metro"},
      {bind(&TReferenceCatalogue::FindCostCenter), "COST_CENTER", "CC-200", "Tecnología"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto code = c.find(c.value);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->CodeAdditional(), c.name);
    // Checked apart from the name, so the kind sent is proved and not only inferred from the
    // result.
    EXPECT_EQ(Sent(LastCall("PRC_KRX_CATALOG"), "i_cata_description").AsString(), c.kind);
  }
}

// Follows one brand through its life: inserted, found, refused as a duplicate, deleted. The steps
// build on each other, since the value given by the first insert is used until the end.
TEST_P(ReferenceCatalogueTest, SaveCodeWritesAndReadsTheCodeValueBack) {
  TReferenceCatalogue& catalogue = TReferenceCatalogue::Instance();
  TReferenceLookup fresh;
  fresh.SetCodeAdditional("Samsung");
  fresh.SetCodeDescription("Samsung Electronics ñ");
  std::string message;
  int code = -1;
  EXPECT_TRUE(catalogue.InsertBrand(fresh, message, code));
  EXPECT_EQ(code, 0);
  // The record had no value before the call; the database chose one and the catalogue wrote it
  // back. The text has to be numeric here for stoi to accept it.
  EXPECT_GE(std::stoi(fresh.CodeValue()), 1000);
  auto call = LastCall("PRC_KRX_CATALOG");
  // Neither i_code_value nor i_code_id is sent, because the new record has no value and its id is
  // 0.
  EXPECT_EQ(SentNames(call),
            (std::set<std::string>{"i_language", "i_operation", "i_cata_description", "i_cata_datatype",
                                   "i_code_additional", "i_code_status", "i_code_description"}));
  EXPECT_EQ(Sent(call, "I_OPERATION").AsString(), "I");
  EXPECT_EQ(Sent(call, "i_cata_datatype").AsString(), "N");
  // The status follows the operation: 1 for this insert and 0 for the delete further down.
  EXPECT_EQ(Sent(call, "i_code_status").AsString(), "1");
  EXPECT_EQ(Sent(call, "i_code_description").AsString(), "Samsung Electronics ñ");
  // Reading the brand back shows that the ñ survives the way into the database and out again.
  auto found = catalogue.FindBrand(fresh.CodeValue());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->CodeDescription(), "Samsung Electronics ñ");

  // A name the kind already holds: refused with code 1, which is no error here.
  TReferenceLookup taken;
  taken.SetCodeAdditional("Samsung");
  EXPECT_FALSE(catalogue.InsertBrand(taken, message, code));
  EXPECT_EQ(code, 1);

  TReferenceLookup named;
  named.SetCodeValue(fresh.CodeValue());
  // An id other than 0 is sent along with the value. No code has id 5, so the delete fails
  // although the value exists.
  named.SetCodeId(5);
  named.SetCodeAdditional("Samsung");
  EXPECT_FALSE(catalogue.SaveCode(named, TCatalogueKind::Brand, TOperation::Delete, message, code));
  EXPECT_EQ(code, 3);  // no code with id 5
  call = LastCall("PRC_KRX_CATALOG");
  EXPECT_EQ(Sent(call, "i_code_status").AsString(), "0");
  EXPECT_EQ(Sent(call, "i_code_id").AsInteger(), 5);
  EXPECT_EQ(Sent(call, "i_code_value").AsString(), fresh.CodeValue());

  // With the id back at 0, the same record deletes the code by its value.
  named.SetCodeId(0);
  EXPECT_TRUE(catalogue.SaveCode(named, TCatalogueKind::Brand, TOperation::Delete, message, code));
  // After the delete the lookup no longer finds the value, so callers see it as gone.
  EXPECT_EQ(catalogue.FindBrand(fresh.CodeValue()), nullptr);

  Db().Execute("DROP PROCEDURE prc_krx_catalog");
  // Here the database error reaches the caller, so code that saves reference codes must be ready
  // for an exception as well as for false.
  EXPECT_THROW_WITH_MESSAGE(catalogue.InsertBrand(fresh, message, code), DatabaseError,
                            AllOf(HasSubstr("ERROR: procedure prc_krx_catalog("), HasSubstr(") does not exist")));
}

// Runs each named insert once and checks the kind twice, in the call sent and in the table where
// the row landed.
TEST_P(ReferenceCatalogueTest, InsertEntryPointsNameTheirKind) {
  TReferenceCatalogue& catalogue = TReferenceCatalogue::Instance();
  using Insert = bool (TReferenceCatalogue::*)(TReferenceLookup&, std::string&, int&);
  struct Case {
    Insert insert;
    const char* kind;
  };
  const Case cases[] = {
      {&TReferenceCatalogue::InsertNumberDep, "NUMBERDEP"},
      {&TReferenceCatalogue::InsertDepartment, "DEPARTMENT"},
      {&TReferenceCatalogue::InsertFloor, "FLOOR"},
      {&TReferenceCatalogue::InsertCountry, "COUNTRY"},
      {&TReferenceCatalogue::InsertCity, "CITY"},
      {&TReferenceCatalogue::InsertSite, "SITE"},
      {&TReferenceCatalogue::InsertBuilding, "BUILDING"},
      {&TReferenceCatalogue::InsertCompany, "COMPANY"},
      {&TReferenceCatalogue::InsertBrand, "BRAND"},
      {&TReferenceCatalogue::InsertMeasureUnit, "MEASURE_UNIT"},
      {&TReferenceCatalogue::InsertCiProfile, "CI_PROFILE"},
      {&TReferenceCatalogue::InsertModel, "MODEL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TReferenceLookup code;
    // The kind becomes part of the name, so each case inserts a different text.
    code.SetCodeAdditional(std::string("Nuevo ") + c.kind);
    std::string message;
    int result = -1;
    // Prints the database's message on failure, which tells why the insert was refused.
    EXPECT_TRUE((catalogue.*c.insert)(code, message, result)) << message;
    EXPECT_FALSE(code.CodeValue().empty());
    auto call = LastCall("PRC_KRX_CATALOG");
    EXPECT_EQ(Sent(call, "i_cata_description").AsString(), c.kind);
    EXPECT_EQ(Sent(call, "I_OPERATION").AsString(), "I");
    // Joins the code to its catalogue, since a value alone is not unique: the same value can exist
    // under several kinds.
    EXPECT_EQ(Db().Scalar("SELECT c.code_additional FROM krx_catalog_code c JOIN krx_catalog k"
                          " ON k.cata_id = c.code_cata_id WHERE k.cata_description = '" +
                          std::string(c.kind) + "' AND c.code_value = '" + code.CodeValue() + "'"),
              code.CodeAdditional());
  }
}

// The two suites share one fixture but have separate names, so each one needs its own list of
// engines.
INSTANTIATE_TEST_SUITE_P(Engines, StatusCatalogueTest, ::testing::Values("SQL", "ORACLE"));
INSTANTIATE_TEST_SUITE_P(Engines, ReferenceCatalogueTest, ::testing::Values("SQL", "ORACLE"));

}  // namespace

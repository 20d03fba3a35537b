// The one list of what the program needs of a CMDB: every call and statement a real
// import sends is in it, and a parameter is judged against a database's description the
// way a call would use it.
#include <gtest/gtest.h>
#include <sqlext.h>

#include <memory>
#include <regex>
#include <set>

#include "WizardHarness.h"
#include "db/DBManagerClass.h"
#include "import/ParamCheck.h"
#include "import/ProgramNeeds.h"

namespace quorvix::test {
namespace {

// Holds the list of what the program needs against a real import, and the judging of one parameter
// against fixed cases. The traced test runs an import on each engine form with a recorder
// attached, then looks up the recorded calls, their non-null parameters and the tables named in
// queries; it also looks the other way, for listed procedures that were not called. The parameter
// cases build a description by hand, pass it to JudgeParam and compare both the verdict and its
// exact Spanish text. KindSent serves the traced test, turning a parameter's field type into the
// kind the list is written in.
TValueKind KindSent(TFieldType type) {
  switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
      return TValueKind::Integer;
    case TFieldType::ftFloat:
      return TValueKind::Float;
    case TFieldType::ftDateTime:
      return TValueKind::DateTime;
    // A type without a case above counts as text, so a parameter sent as one must be listed with
    // Text to pass.
    default:
      return TValueKind::Text;
  }
}

// An empty list matches nothing: a parameter listed with no sent kinds fails the trace as soon as
// the program sets it.
bool Listed(const std::vector<TValueKind>& kinds, TValueKind kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

class ProgramNeedsTrace : public ::testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Engines, ProgramNeedsTrace, ::testing::Values("SQL", "ORACLE"));

// Connecting, choosing, then importing a workbook that adds codes, statuses, additional
// fields, support links and CI-profile links: every parameter set on a call is listed
// for its procedure with the kind it went as, and every table a statement names is listed.
TEST_P(ProgramNeedsTrace, EveryCallAnImportSendsIsListed) {
  WizardHarness h;
  auto recorder = std::make_shared<TStatementRecorder>();
  // Set before Connect, so that what connecting sends can be recorded too.
  TDBManager::Instance().SetStatementTracer(recorder);
  h.Connect(GetParam(), "full.xlsx");
  h.Choose(1, 12);
  h.RunImport(false);
  // The manager is shared by the whole test program, so the recorder comes off before the first
  // ASSERT that could leave the test early.
  TDBManager::Instance().SetStatementTracer(nullptr);
  // A run cut short by an error would make called procedures look stale below. The message is
  // built only on failure, so front() is not reached on an empty list.
  ASSERT_TRUE(h.View().errors.empty()) << h.View().errors.front();

  std::set<std::string> called;
  for (const auto& call : recorder->Calls()) {
    const TNeededProcedure* procedure = FindNeededProcedure(call.name);
    ASSERT_NE(procedure, nullptr) << call.name << " is not in the list";
    // The list's own spelling is kept, not the call's, so the count below compares equal strings.
    called.insert(procedure->name);
    for (const TParam& param : call.params) {
      if (param.IsNull()) continue;  // described by the database, not set by the program
      const TNeededParam* listed = FindNeededParam(*procedure, param.Name());
      ASSERT_NE(listed, nullptr) << call.name << "." << param.Name() << " is not in the list";
      EXPECT_TRUE(Listed(listed->sentAs, KindSent(param.DataType())))
          << call.name << "." << param.Name() << " went as " << FieldTypeName(param.DataType());
    }
  }
  // A listed procedure the run never calls would be a stale entry nobody checks.
  for (const auto& procedure : NeededProcedures()) {
    EXPECT_EQ(called.count(procedure.name), 1u) << procedure.name << " was not called";
  }

  std::set<std::string> tables;
  for (const auto& table : NeededTables()) tables.insert(table.name);
  // Takes the one word after each FROM, JOIN or INTO: "FROM a x JOIN b" gives a and b. "FROM
  // (SELECT" gives nothing itself, but the inner FROM is found in turn. The iterator keeps a
  // pointer to the expression, so it must be a named object that outlives the loop.
  const std::regex named(R"((?:FROM|JOIN|INTO) +([A-Za-z_][A-Za-z0-9_]*))", std::regex::icase);
  for (const auto& statement : recorder->Statements()) {
    if (statement.kind != TTracedStatement::Kind::Query) continue;
    for (std::sregex_iterator it(statement.name.begin(), statement.name.end(), named), end; it != end; ++it) {
      const std::string table = (*it)[1];
      // Oracle's built-in one-row table, not part of the CMDB.
      if (table == "dual") continue;
      EXPECT_EQ(tables.count(table), 1u) << table << " of \"" << statement.name << "\" is not in the list";
    }
  }
}

// One parameter against a description: the direction it needs, and the kinds its type
// takes in and gives back.
struct ParamCase {
  // Also the test's name, so it must be unique and hold only letters and digits.
  const char* label;
  TNeededParam needed;
  int direction;
  TFieldType type;
  const char* typeName;
  bool fits;
  const char* text;
};

// GoogleTest finds this through ParamCase's namespace; without it a failure would print the
// struct's raw bytes.
void PrintTo(const ParamCase& c, std::ostream* out) { *out << c.label; }

class JudgedParam : public ::testing::TestWithParam<ParamCase> {};

TEST_P(JudgedParam, FitsOrSaysWhy) {
  const ParamCase& c = GetParam();
  TProcParamDescription described;
  described.name = c.needed.name;
  described.direction = c.direction;
  described.dataType = c.type;
  described.typeName = c.typeName;
  const TParamVerdict verdict = JudgeParam(c.needed, &described);
  EXPECT_EQ(verdict.fits, c.fits);
  EXPECT_EQ(verdict.text, c.text);
}

using K = TValueKind;
using F = TFieldType;
// The first list holds the kinds sent, the second the kinds read back; an empty one means the
// parameter is not used that way.
const TNeededParam TextIn{"i_name", {K::Text}, {}};
const TNeededParam IntegerIn{"i_id", {K::Integer}, {}};
const TNeededParam FloatIn{"i_price", {K::Float}, {}};
const TNeededParam DateIn{"i_checkin", {K::DateTime}, {}};
const TNeededParam IntegerOut{"o_err_cod", {}, {K::Integer}};
// With both lists filled, a description that is only input is not enough, even when the type fits.
const TNeededParam Both{"i_code_value", {K::Text, K::Integer}, {K::Text}};

// Direction and type are both needed. OutputReadFromText passes on direction, since an
// input-output parameter also gives a value back, but fails because varchar is not read as an
// integer; IntegerIntoText fits because an integer may go into varchar.
INSTANTIATE_TEST_SUITE_P(
    Cases, JudgedParam,
    ::testing::Values(
        ParamCase{"TextIntoText", TextIn, SQL_PARAM_INPUT, F::ftString, "varchar", true, "entrada, varchar"},
        ParamCase{"TextIntoAnInputOutput", TextIn, SQL_PARAM_INPUT_OUTPUT, F::ftMemo, "text", true,
                  "entrada y salida, text"},
        ParamCase{"TextIntoANumber", TextIn, SQL_PARAM_INPUT, F::ftInteger, "int4", false, "int4 no admite texto"},
        ParamCase{"IntegerIntoText", IntegerIn, SQL_PARAM_INPUT, F::ftString, "varchar", true, "entrada, varchar"},
        ParamCase{"IntegerIntoADecimal", IntegerIn, SQL_PARAM_INPUT, F::ftBCD, "numeric", true, "entrada, numeric"},
        ParamCase{"IntegerIntoADate", IntegerIn, SQL_PARAM_INPUT, F::ftDateTime, "timestamp", false,
                  "timestamp no admite un número entero"},
        ParamCase{"FractionIntoAnInteger", FloatIn, SQL_PARAM_INPUT, F::ftInteger, "int4", false,
                  "int4 no admite un número con decimales"},
        ParamCase{"DateIntoADate", DateIn, SQL_PARAM_INPUT, F::ftDate, "date", true, "entrada, date"},
        ParamCase{"DateIntoText", DateIn, SQL_PARAM_INPUT, F::ftString, "varchar", false,
                  "varchar no admite una fecha"},
        ParamCase{"InputThatOnlyComesOut", IntegerIn, SQL_PARAM_OUTPUT, F::ftInteger, "NUMBER", false,
                  "es de salida; el programa la usa de entrada"},
        ParamCase{"OutputFromAnOutput", IntegerOut, SQL_PARAM_OUTPUT, F::ftInteger, "int", true, "salida, int"},
        ParamCase{"OutputThatOnlyGoesIn", IntegerOut, SQL_PARAM_INPUT, F::ftInteger, "int4", false,
                  "es de entrada; el programa la usa de salida"},
        ParamCase{"OutputReadFromText", IntegerOut, SQL_PARAM_INPUT_OUTPUT, F::ftString, "varchar", false,
                  "varchar no se lee como un número entero"},
        ParamCase{"BothWaysIntoText", Both, SQL_PARAM_INPUT_OUTPUT, F::ftString, "varchar", true,
                  "entrada y salida, varchar"},
        ParamCase{"BothWaysIntoAnInput", Both, SQL_PARAM_INPUT, F::ftString, "varchar", false,
                  "es de entrada; el programa la usa de entrada y salida"},
        ParamCase{"UnknownDirection", TextIn, SQL_PARAM_TYPE_UNKNOWN, F::ftString, "varchar", false,
                  "es de dirección desconocida; el programa la usa de entrada"}),
    [](const auto& named) { return std::string(named.param.label); });

// A null description means the procedure has no such parameter, which ParamCase cannot express.
TEST(JudgedParam, AParameterTheDatabaseLacks) {
  const TParamVerdict verdict = JudgeParam(TextIn, nullptr);
  EXPECT_FALSE(verdict.fits);
  EXPECT_EQ(verdict.text, "falta");
}

}  // namespace
}  // namespace quorvix::test

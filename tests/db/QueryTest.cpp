// Plain queries through the manager, on both engines: values bound by name, rows read
// whole, fields by name.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "Tools/Errors.h"
#include "db/DateTime.h"
#include "support/ScopedLocale.h"

namespace quorvix::test {
namespace {

using QueryTest = EngineTest;
// Each test drives one path: CreateQuery, then SetQuerySQL, which fills the parameter list from
// the statement, then values set by name, then ExecuteQuery, after which the same object is read
// as a row set. Engine() tells the two runs apart where their results differ. Tests lean on the
// three rows of layer_item and write only to layer_log, and one query object is given new SQL
// several times.
QUORVIX_BOTH_ENGINES(QueryTest);

TEST_P(QueryTest, RowsOfAStatementWithParameters) {
  auto query = Manager().CreateQuery();
  Manager().SetQuerySQL(*query,
                        "SELECT id AS \"FL_INT_ID\", name AS \"FL_STR_NAME\", code AS \"FL_STR_CODE\", "
                        "amount AS \"FL_DEC_AMOUNT\", created AS \"FL_DAT_CREATED\", ':literal' AS \"LIT\" "
                        "FROM layer_item WHERE name = :name OR id = :id ORDER BY id");
  // Only :name and :id count. The colon inside the quoted ':literal' belongs to the text, so a
  // count of 3 would mean that quotes were ignored.
  ASSERT_EQ(query->Params().Count(), 2);
  query->ParamByName("NAME").SetAsString("Gamma: 3");
  query->ParamByName("id").SetAsString("1");  // text compared with an integer column
  Manager().ExecuteQuery(*query);
  ASSERT_TRUE(query->Active());
  EXPECT_TRUE(query->LocalUpdate());
  // The name matches Gamma and the id matches Alpha, so the OR gives two rows, and ORDER BY id
  // puts Alpha first.
  EXPECT_EQ(query->RecordCount(), 2);
  EXPECT_EQ(query->FieldByName("fl_int_id").AsInteger(), 1);
  EXPECT_EQ(query->FieldByName("FL_STR_NAME").AsString(), "Alpha");
  EXPECT_EQ(query->FieldByName("FL_DEC_AMOUNT").AsFloat(), 10.5);
  EXPECT_EQ(query->FieldByName("FL_DAT_CREATED").AsDateTime(), EncodeDateTime({2024, 1, 2, 3, 4, 5}));
  EXPECT_EQ(query->FieldByName("LIT").AsString(), ":literal");
  // Fixed-width text keeps its blanks on SQL Server and loses them on Oracle.
  EXPECT_EQ(query->FieldByName("FL_STR_CODE").AsString(), Engine() == "SQL" ? "A1    " : "A1");
  query->Next();
  EXPECT_EQ(query->FieldByName("FL_STR_NAME").AsString(), "Gamma: 3");
  query->Next();
  // Eof turns true only after stepping past the last row: two rows, two calls to Next.
  EXPECT_TRUE(query->Eof());
}

TEST_P(QueryTest, EmptyResultAndStatementsWithoutRows) {
  auto query = Manager().CreateQuery();
  Manager().SetQuerySQL(*query, "SELECT id FROM layer_item WHERE id = :id");
  query->ParamByName("id").SetAsInteger(99);
  Manager().ExecuteQuery(*query);
  EXPECT_TRUE(query->Active());
  // A SELECT that finds nothing still leaves the query active; IsEmpty tells the difference. The
  // INSERT below has no result set at all, so there Active is false.
  EXPECT_TRUE(query->IsEmpty());

  Manager().SetQuerySQL(*query, "INSERT INTO layer_log (note) VALUES (:note)");
  query->ParamByName("note").SetAsString("inserted");
  Manager().ExecuteQuery(*query);
  EXPECT_FALSE(query->Active());
  EXPECT_EQ(Count("SELECT count(*) FROM layer_log WHERE note = 'inserted'"), 1);
}

TEST_P(QueryTest, OutsideTextIsBoundNeverPasted) {
  // Mixes a closing quote, a second statement, a comment mark, something shaped like a parameter,
  // and characters of two, three and four bytes in UTF-8.
  const std::string hostile = "O'Brien'); DELETE FROM layer_item; --:x \"q\" ÑandÚ €😀";
  auto query = Manager().CreateQuery();
  Manager().SetQuerySQL(*query, "INSERT INTO layer_log (note) VALUES (:note)");
  query->ParamByName("note").SetAsString(hostile);
  Manager().ExecuteQuery(*query);
  Manager().SetQuerySQL(*query, "SELECT note AS \"NOTE\" FROM layer_log WHERE note = :note");
  query->ParamByName("note").SetAsString(hostile);
  Manager().ExecuteQuery(*query);
  ASSERT_FALSE(query->IsEmpty());
  // The WHERE would also match text damaged the same way in both directions, so the value read
  // back is compared with the original too.
  EXPECT_EQ(query->FieldByName("NOTE").AsString(), hostile);
  EXPECT_EQ(Count("SELECT count(*) FROM layer_item"), 3);
}

TEST_P(QueryTest, ErrorsCarryTheDatabaseTextAndLeaveTheConnectionUsable) {
  auto query = Manager().CreateQuery();
  Manager().SetQuerySQL(*query, "SELECT * FROM no_such_table");
  try {
    Manager().ExecuteQuery(*query);
    // Without this, a statement that raised nothing would pass the test.
    FAIL() << "no error";
  } catch (const DatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("no_such_table"), std::string::npos) << e.what();
    EXPECT_EQ(e.SqlState(), "42P01");
  }
  // The query object that has just failed is used again, so neither it nor the connection may keep
  // the error.
  Manager().SetQuerySQL(*query, "SELECT count(*) AS \"N\" FROM layer_item");
  Manager().ExecuteQuery(*query);
  EXPECT_EQ(query->FieldByName("n").AsInteger(), 3);
}

TEST_P(QueryTest, DecimalColumnsReadUnderACommaLocale) {
  // This locale writes decimals with a comma. A conversion that followed it could stop at the
  // point and read 10.5 as 10.
  ScopedLocale locale("es_CO.UTF-8");
  auto query = Manager().CreateQuery();
  Manager().SetQuerySQL(*query, "SELECT amount FROM layer_item WHERE id = :id");
  query->ParamByName("id").SetAsInteger(1);
  Manager().ExecuteQuery(*query);
  EXPECT_EQ(query->FieldByName("amount").AsFloat(), 10.5);
  EXPECT_EQ(query->FieldByName("amount").AsString(), "10.5");
  // A fractional number sent as a parameter arrives whole as well.
  Manager().SetQuerySQL(*query, "SELECT CAST(:x AS double precision) * 2 AS \"Y\"");
  // 1.25 doubled is exactly 2.5 in binary, so plain equality is enough; a lost fraction would give
  // 2.
  query->ParamByName("x").SetAsFloat(1.25);
  Manager().ExecuteQuery(*query);
  EXPECT_EQ(query->FieldByName("Y").AsFloat(), 2.5);
}

}  // namespace
}  // namespace quorvix::test

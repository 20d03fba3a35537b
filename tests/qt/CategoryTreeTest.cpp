/*
 * Checks how a flat list of categories, each naming its parent by id, is turned into parent
 * positions for a tree. One parameterized test runs over a table of lists, including lists out of
 * order, with absent parents and with cycles.
 */
#include <gtest/gtest.h>

#include "app/qt/CategoryTree.h"

namespace quorvix {
namespace {

struct TreeCase {
  const char* what;
  std::vector<TCategoryRow> rows;
  // Entry i is the position in rows of row i's parent, not its id; -1 means top level.
  std::vector<int> parents;
};

TCategoryRow Root(int id) { return {id, std::nullopt, "c" + std::to_string(id)}; }
TCategoryRow Child(int id, int parent) { return {id, parent, "c" + std::to_string(id)}; }

class CategoryParentRowsTest : public testing::TestWithParam<TreeCase> {};

TEST_P(CategoryParentRowsTest, EachRowHangsUnderItsParentsRow) {
  EXPECT_EQ(CategoryParentRows(GetParam().rows), GetParam().parents);
}

// Rows on a cycle become top-level, while a row that merely leads into one keeps its parent. In
// the chain case 4 hangs under 1, at position 1, and rows 1, 2 and 3, which form the loop, all get
// -1.
INSTANTIATE_TEST_SUITE_P(
    Trees, CategoryParentRowsTest,
    testing::Values(
        TreeCase{"empty", {}, {}}, TreeCase{"only top-level rows", {Root(1), Root(2)}, {-1, -1}},
        TreeCase{"nested, in list order",
                 {Root(10), Child(11, 10), Child(12, 11), Child(13, 11), Child(14, 10), Root(20), Child(21, 20)},
                 {-1, 0, 1, 1, 0, -1, 5}},
        TreeCase{"a child listed before its parent", {Child(11, 10), Root(10)}, {1, -1}},
        TreeCase{"a parent missing from the list", {Root(1), Child(2, 99)}, {-1, -1}},
        TreeCase{"a row that is its own parent", {Child(5, 5), Child(6, 5)}, {-1, 0}},
        TreeCase{
            "two rows that name each other, and a child of one", {Child(1, 2), Child(2, 1), Child(3, 1)}, {-1, -1, 0}},
        TreeCase{"a chain leading into a cycle keeps its links",
                 {Child(4, 1), Child(1, 2), Child(2, 3), Child(3, 1)},
                 {1, -1, -1, -1}},
        TreeCase{"a repeated id: the first row is the parent", {Root(7), Root(7), Child(8, 7)}, {-1, -1, 0}}),
    [](const testing::TestParamInfo<TreeCase>& test) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "only top-level
      // rows" becomes "only_top_level_rows". Descriptions must stay distinct after this
      // replacement.
      std::string name = test.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace quorvix

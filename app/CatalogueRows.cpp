/*
 * Turns the project and category datasets into plain rows for the choosers: each reader hands a
 * field-mapping lambda to one shared template, which walks a copy of the dataset from first record
 * to last.
 */
#include "app/CatalogueRows.h"

#include "db/DataSet.h"

namespace quorvix {

namespace {

// The window only reads the lists; a copy keeps the wizard's current row untouched.
template <typename Row, typename ReadRow>
std::vector<Row> ReadRows(const TDataSet* source, ReadRow readRow) {
  std::vector<Row> rows;
  if (source == nullptr || !source->Active()) return rows;
  TDataSet copy;
  copy.CopyFrom(*source);
  rows.reserve(static_cast<std::size_t>(copy.RecordCount()));
  // Row i must stay the i-th record: the wizard's MoveToRow finds a chosen row 2 by First and two
  // Next calls on the original list, so skipping or sorting here would select the wrong record.
  for (copy.First(); !copy.Eof(); copy.Next()) rows.push_back(readRow(copy));
  return rows;
}

}  // namespace

std::vector<TProjectRow> ReadProjectRows(const TDataSet* projects) {
  return ReadRows<TProjectRow>(projects, [](TDataSet& list) {
    return TProjectRow{list.FieldByName("FL_INT_ID").AsInteger(), list.FieldByName("FL_STR_PROJECT_NAME").AsString()};
  });
}

std::vector<TCategoryRow> ReadCategoryRows(const TDataSet* categories) {
  return ReadRows<TCategoryRow>(categories, [](TDataSet& list) {
    // A NULL parent becomes nullopt, which keeps a category without a parent distinct from one
    // whose parent id is 0.
    const TField& parent = list.FieldByName("FL_INT_PARENT_ID");
    return TCategoryRow{list.FieldByName("FL_INT_TYPE_ITEM_ID").AsInteger(),
                        parent.IsNull() ? std::nullopt : std::optional<int>(parent.AsInteger()),
                        list.FieldByName("FL_STR_TYPE_NAME").AsString()};
  });
}

}  // namespace quorvix

#pragma once

#include <cstddef>
#include <vector>

#include "app/WizardView.h"

namespace quorvix {

class TDataSet;

// The rows of the project and category catalogues' lists, as the choosers show them, in
// their order. A missing or closed list gives no rows; the list's current row is left
// where it was.
std::vector<TProjectRow> ReadProjectRows(const TDataSet* projects);
std::vector<TCategoryRow> ReadCategoryRows(const TDataSet* categories);

// The place in the rows of the row with that id; -1 when none has it.
template <class Row>
int RowIndexOf(const std::vector<Row>& rows, int id) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace quorvix

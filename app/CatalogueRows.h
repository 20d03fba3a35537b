#pragma once

#include <vector>

#include "app/WizardView.h"

namespace quorvix {

class TDataSet;

// The rows of the project and category catalogues' lists, as the choosers show them, in
// their order. A missing or closed list gives no rows; the list's current row is left
// where it was.
std::vector<TProjectRow> ReadProjectRows(const TDataSet* projects);
std::vector<TCategoryRow> ReadCategoryRows(const TDataSet* categories);

}  // namespace quorvix

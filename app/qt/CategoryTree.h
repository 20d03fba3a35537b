#pragma once

#include <vector>

#include "app/WizardView.h"

namespace quorvix {

// Where each category hangs in the tree: the index of its parent's row, or -1 for the top
// level. A category hangs under the first row whose id equals its parent id; one without
// a parent id, whose parent is not in the list, or that is part of a cycle of parents,
// stands at the top level.
std::vector<int> CategoryParentRows(const std::vector<TCategoryRow>& rows);

}  // namespace quorvix

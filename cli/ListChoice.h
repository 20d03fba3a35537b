#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/WizardView.h"

namespace quorvix::cli {

// One row of the project or category list as page three shows it.
struct ListEntry {
  int id = 0;
  std::optional<int> parentId;  // categories only; none at the top of the tree
  std::string name;
};

// The rows of the lists the wizard showed, in their order (the order the wizard's row
// numbers follow).
std::vector<ListEntry> ListOf(const std::vector<TProjectRow>& projects);
std::vector<ListEntry> ListOf(const std::vector<TCategoryRow>& categories);

// How a list is named in messages: the option that named the row, "El proyecto", the
// option that shows the list, and the option that names a row by its id alone.
struct ListLabels {
  std::string option;
  std::string what;
  std::string listOption;
  std::string idOption;
};

// The row that the text names. By id: the row with that id. Otherwise a whole number is
// an id when some row has that id, and the text is a name, matched exactly, else ignoring
// letter case. Raises UsageError when no row answers, when several do (a name several
// rows share, or a number that is one row's id and another's name).
int FindRow(const std::vector<ListEntry>& entries, const std::string& wanted, bool byId, const ListLabels& labels);

}  // namespace quorvix::cli

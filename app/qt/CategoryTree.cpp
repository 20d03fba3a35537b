#include <unordered_map>

#include "app/qt/ChooserRows.h"

namespace quorvix {

std::vector<int> CategoryParentRows(const std::vector<TCategoryRow>& rows) {
  const int count = static_cast<int>(rows.size());
  std::unordered_map<int, int> rowById;
  for (int i = 0; i < count; ++i) rowById.emplace(rows[i].id, i);

  std::vector<int> parent(rows.size(), -1);
  for (int i = 0; i < count; ++i) {
    if (!rows[i].parentId) continue;
    auto found = rowById.find(*rows[i].parentId);
    if (found != rowById.end()) parent[i] = found->second;
  }

  // A row is on a cycle when following its parents leads back to it. Those rows lose
  // their parent, which leaves every remaining chain ending at the top level.
  enum class Mark { unseen, walking, done };
  std::vector<Mark> mark(rows.size(), Mark::unseen);
  std::vector<bool> onCycle(rows.size(), false);
  for (int start = 0; start < count; ++start) {
    std::vector<int> path;
    int row = start;
    while (row >= 0 && mark[row] == Mark::unseen) {
      mark[row] = Mark::walking;
      path.push_back(row);
      row = parent[row];
    }
    if (row >= 0 && mark[row] == Mark::walking) {
      for (int at = row;;) {
        onCycle[at] = true;
        at = parent[at];
        if (at == row) break;
      }
    }
    for (int visited : path) mark[visited] = Mark::done;
  }
  for (int i = 0; i < count; ++i) {
    if (onCycle[i]) parent[i] = -1;
  }
  return parent;
}

}  // namespace quorvix

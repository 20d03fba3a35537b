#include "app/qt/CategoryTree.h"

#include <unordered_map>

namespace quorvix {

namespace {

std::size_t Index(int row) { return static_cast<std::size_t>(row); }

}  // namespace

std::vector<int> CategoryParentRows(const std::vector<TCategoryRow>& rows) {
  const int count = static_cast<int>(rows.size());
  std::unordered_map<int, int> rowById;
  for (int i = 0; i < count; ++i) rowById.emplace(rows[Index(i)].id, i);

  std::vector<int> parent(rows.size(), -1);
  for (int i = 0; i < count; ++i) {
    if (!rows[Index(i)].parentId) continue;
    auto found = rowById.find(*rows[Index(i)].parentId);
    if (found != rowById.end()) parent[Index(i)] = found->second;
  }

  // A row is on a cycle when following its parents leads back to it. Those rows lose
  // their parent, which leaves every remaining chain ending at the top level.
  enum class Mark { unseen, walking, done };
  std::vector<Mark> mark(rows.size(), Mark::unseen);
  std::vector<bool> onCycle(rows.size(), false);
  for (int start = 0; start < count; ++start) {
    std::vector<int> path;
    int row = start;
    while (row >= 0 && mark[Index(row)] == Mark::unseen) {
      mark[Index(row)] = Mark::walking;
      path.push_back(row);
      row = parent[Index(row)];
    }
    if (row >= 0 && mark[Index(row)] == Mark::walking) {
      for (int at = row;;) {
        onCycle[Index(at)] = true;
        at = parent[Index(at)];
        if (at == row) break;
      }
    }
    for (int visited : path) mark[Index(visited)] = Mark::done;
  }
  for (int i = 0; i < count; ++i) {
    if (onCycle[Index(i)]) parent[Index(i)] = -1;
  }
  return parent;
}

}  // namespace quorvix

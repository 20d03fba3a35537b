#include "cli/ListChoice.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "cli/CommandLine.h"
#include "app/FrmFirstStep.h"
#include "db/DataSet.h"
#include "import/TextCompare.h"

namespace quorvix::cli {

namespace {

std::vector<ListEntry> ReadList(const TDataSet& source, const char* idColumn, const char* parentColumn,
                                const char* nameColumn) {
  // A copy of its own, so the wizard's current row stays where the wizard put it.
  TDataSet rows;
  rows.CopyFrom(source);
  std::vector<ListEntry> entries;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    ListEntry entry;
    entry.id = rows.FieldByName(idColumn).AsInteger();
    if (parentColumn != nullptr && !rows.FieldByName(parentColumn).IsNull()) {
      entry.parentId = rows.FieldByName(parentColumn).AsInteger();
    }
    entry.name = rows.FieldByName(nameColumn).AsString();
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string IdList(const std::vector<ListEntry>& entries, const std::vector<int>& rows) {
  std::string text;
  for (int row : rows) text += (text.empty() ? "" : ", ") + std::to_string(entries[static_cast<std::size_t>(row)].id);
  return text;
}

}  // namespace

std::vector<ListEntry> ReadProjects(const TDataSet& projects) {
  return ReadList(projects, "FL_INT_ID", nullptr, "FL_STR_PROJECT_NAME");
}

std::vector<ListEntry> ReadCategories(const TDataSet& categories) {
  return ReadList(categories, "FL_INT_TYPE_ITEM_ID", "FL_INT_PARENT_ID", "FL_STR_TYPE_NAME");
}

int FindRow(const std::vector<ListEntry>& entries, const std::string& wanted, bool byId, const ListLabels& labels) {
  const std::string text = TrimControls(wanted);
  std::optional<int> idRow;
  if (auto id = WholeNumber(text)) {
    for (std::size_t row = 0; row < entries.size(); ++row) {
      if (entries[row].id == *id && !idRow) idRow = static_cast<int>(row);
    }
  }
  if (byId) {
    if (idRow) return *idRow;
    throw UsageError(labels.what + " con el id \"" + text + "\" no está en la lista; " + labels.listOption +
                     " muestra los ids y los nombres.");
  }
  std::vector<int> exact;
  std::vector<int> caseless;
  for (std::size_t row = 0; row < entries.size(); ++row) {
    if (entries[row].name == text) exact.push_back(static_cast<int>(row));
    if (SameTextIgnoringCase(entries[row].name, text)) caseless.push_back(static_cast<int>(row));
  }
  const std::vector<int>& found = exact.empty() ? caseless : exact;
  if (idRow) {
    std::vector<int> others;
    std::copy_if(found.begin(), found.end(), std::back_inserter(others), [&](int row) { return row != *idRow; });
    if (others.empty()) return *idRow;
    const ListEntry& withId = entries[static_cast<std::size_t>(*idRow)];
    const std::string id = std::to_string(withId.id);
    throw UsageError(labels.what + " \"" + text + "\" es el id de \"" + withId.name +
                     "\" y el nombre del id " + IdList(entries, others) + "; indique cuál con " + labels.idOption +
                     " (" + id + " o " + IdList(entries, others) + ").");
  }
  if (found.size() == 1) return found.front();
  if (found.empty()) {
    throw UsageError(labels.what + " \"" + text + "\" no está en la lista; " + labels.listOption +
                     " muestra los ids y los nombres.");
  }
  throw UsageError(labels.what + " \"" + text + "\": ese nombre lo llevan los ids " + IdList(entries, found) +
                   "; indique el id.");
}

}  // namespace quorvix::cli

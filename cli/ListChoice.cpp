/*
 * Turns what an option says about a project or category into a row number of the list the wizard
 * showed. ListOf brings both kinds of row into one form and keeps their order, which matters
 * because callers hand the index FindRow returns back to the wizard. A name that fits several rows
 * is refused with their ids rather than settled by position.
 */
#include "cli/ListChoice.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "Tools/Trim.h"
#include "app/FrmFirstStep.h"
#include "cli/CommandLine.h"
#include "import/TextCompare.h"

namespace quorvix::cli {

namespace {

// The whole text has to be a number: "12" gives 12, while "12a", "+12", an empty text and a number
// too large for int give nothing.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Takes row indices, not ids: rows 0 and 2 holding ids 7 and 9 give "7, 9".
std::string IdList(const std::vector<ListEntry>& entries, const std::vector<int>& rows) {
  std::string text;
  for (int row : rows) text += (text.empty() ? "" : ", ") + std::to_string(entries[static_cast<std::size_t>(row)].id);
  return text;
}

}  // namespace

std::vector<ListEntry> ListOf(const std::vector<TProjectRow>& projects) {
  std::vector<ListEntry> entries;
  entries.reserve(projects.size());
  for (const auto& project : projects) entries.push_back({project.id, std::nullopt, project.name});
  return entries;
}

std::vector<ListEntry> ListOf(const std::vector<TCategoryRow>& categories) {
  std::vector<ListEntry> entries;
  entries.reserve(categories.size());
  for (const auto& category : categories) entries.push_back({category.id, category.parentId, category.name});
  return entries;
}

// Looks for an id and for names separately, and lets the id win only when no other row bears the
// text as its name. If one row has id 5 and another is named "5", then "5" is refused, but with
// byId it finds the first.
int FindRow(const std::vector<ListEntry>& entries, const std::string& wanted, bool byId, const ListLabels& labels) {
  const std::string text = TrimBlanksAndControls(wanted);
  std::optional<int> idRow;
  if (auto id = WholeNumber(text)) {
    for (std::size_t row = 0; row < entries.size(); ++row) {
      // Should an id occur twice, the first row keeps it.
      if (entries[row].id == *id && !idRow) idRow = static_cast<int>(row);
    }
  }
  if (byId) {
    // A text that is no whole number never set idRow, so it ends in the same error as an unknown
    // id.
    if (idRow) return *idRow;
    throw UsageError(labels.option + ": " + labels.what + " con el id \"" + text + "\" no está en la lista; " +
                     labels.listOption + " muestra los ids y los nombres.");
  }
  std::vector<int> exact;
  std::vector<int> caseless;
  for (std::size_t row = 0; row < entries.size(); ++row) {
    if (entries[row].name == text) exact.push_back(static_cast<int>(row));
    if (SameTextIgnoringCase(entries[row].name, text)) caseless.push_back(static_cast<int>(row));
  }
  // An exact match hides those that differ only in case: with "Sede" and "SEDE" listed, "Sede"
  // finds one row, while "sede" fits both and is refused.
  const std::vector<int>& found = exact.empty() ? caseless : exact;
  if (idRow) {
    std::vector<int> others;
    // A row whose name is its own id does not contradict itself, so it is left out.
    std::copy_if(found.begin(), found.end(), std::back_inserter(others), [&](int row) { return row != *idRow; });
    if (others.empty()) return *idRow;
    const ListEntry& withId = entries[static_cast<std::size_t>(*idRow)];
    const std::string id = std::to_string(withId.id);
    throw UsageError(labels.option + ": " + labels.what + " \"" + text + "\" es el id de \"" + withId.name +
                     "\" y el nombre del id " + IdList(entries, others) + "; indique cuál con " + labels.idOption +
                     " (" + id + " o " + IdList(entries, others) + ").");
  }
  if (found.size() == 1) return found.front();
  if (found.empty()) {
    throw UsageError(labels.option + ": " + labels.what + " \"" + text + "\" no está en la lista; " +
                     labels.listOption + " muestra los ids y los nombres.");
  }
  throw UsageError(labels.option + ": " + labels.what + " \"" + text + "\": ese nombre lo llevan los ids " +
                   IdList(entries, found) + "; indique el id.");
}

}  // namespace quorvix::cli

#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvix {

// How one data row of a run ended.
enum class TRowOutcome { Stored, WouldStore, AlreadyThere, Refused, Failed, NotRead };

// The per-row report of a run: a CSV file with one line per data row (sheet row, record,
// item name, outcome, the new item's id, the row's run-log messages), written line by
// line as the run goes, so a run that dies leaves the rows it finished. Only the row in
// hand is held in memory. UTF-8 with a byte-order mark: spreadsheet programs read a CSV
// file without one in the legacy code page. A field that a spreadsheet program would take
// for a formula (its first character =, +, -, @, a tab or a carriage return) is written
// after an apostrophe, so opening the report never runs what a workbook's cell held.
class TRowReport {
public:
  static constexpr const char* Header[] = {"Fila", "Registro", "Nombre", "Resultado", "Id", "Mensajes"};

  // Creates (or empties) the file and writes the byte-order mark and the header line.
  // Raises TReportError naming the file when it cannot.
  TRowReport(std::filesystem::path path, char separator);

  const std::filesystem::path& Path() const noexcept { return path_; }

  void BeginRow(int sheetRow, int record, std::string name);
  bool InRow() const noexcept { return inRow_; }
  // A run-log line of the row in hand.
  void AddMessage(const std::string& message);
  void EndRow(TRowOutcome outcome, std::optional<int> itemId = std::nullopt);
  // A row the run did not reach.
  void AddNotRead(int sheetRow, int record, const std::string& name);

private:
  void Write(std::vector<std::string> fields);
  void WriteBytes(std::string_view bytes);

  std::filesystem::path path_;
  char separator_;
  struct Closer {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  bool inRow_ = false;
  int sheetRow_ = 0;
  int record_ = 0;
  std::string name_;
  std::string messages_;
};

// The report's word for an outcome.
const char* OutcomeText(TRowOutcome outcome);

}  // namespace quorvix

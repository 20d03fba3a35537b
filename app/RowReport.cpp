#include "app/RowReport.h"

#include <cerrno>
#include <cstring>

#include "Tools/Csv.h"
#include "Tools/Errors.h"

namespace quorvix {

namespace {

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

[[noreturn]] void CannotCreate(const std::filesystem::path& path, const std::string& reason) {
  throw TReportError("no se puede crear el informe " + path.string() + ": " + reason);
}

std::FILE* Create(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) CannotCreate(path, std::strerror(errno));
  return file;
}

// A spreadsheet program takes a field that starts with one of these for a formula, and
// runs it when the report is opened (a name such as =HYPERLINK(...) comes from the
// workbook); an apostrophe before it makes the field text there.
bool OpensAFormula(std::string_view field) {
  return !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
}

}  // namespace

const char* OutcomeText(TRowOutcome outcome) {
  switch (outcome) {
    case TRowOutcome::Stored:
      return "guardado";
    case TRowOutcome::WouldStore:
      return "se guardaría";
    case TRowOutcome::AlreadyThere:
      return "ya existe";
    case TRowOutcome::Refused:
      return "rechazado por la base de datos";
    case TRowOutcome::Failed:
      return "con error";
    case TRowOutcome::NotRead:
      return "no leído";
  }
  return "";
}

TRowReport::TRowReport(std::filesystem::path path, char separator)
    : path_(std::move(path)), separator_(separator), file_(Create(path_)) {
  WriteBytes(ByteOrderMark);
  Write({std::begin(Header), std::end(Header)});
}

void TRowReport::BeginRow(int sheetRow, int record, std::string name) {
  inRow_ = true;
  sheetRow_ = sheetRow;
  record_ = record;
  name_ = std::move(name);
  messages_.clear();
}

void TRowReport::AddMessage(const std::string& message) {
  if (!inRow_) return;
  if (!messages_.empty()) messages_ += '\n';
  messages_ += message;
}

void TRowReport::EndRow(TRowOutcome outcome, std::optional<int> itemId) {
  if (!inRow_) return;
  inRow_ = false;
  Write({std::to_string(sheetRow_), std::to_string(record_), name_, OutcomeText(outcome),
         itemId ? std::to_string(*itemId) : std::string(), messages_});
  messages_.clear();
}

void TRowReport::AddNotRead(int sheetRow, int record, const std::string& name) {
  Write({std::to_string(sheetRow), std::to_string(record), name, OutcomeText(TRowOutcome::NotRead), "", ""});
}

void TRowReport::Write(std::vector<std::string> fields) {
  for (std::string& field : fields) {
    if (OpensAFormula(field)) field.insert(0, 1, '\'');
  }
  WriteBytes(CsvLine(fields, separator_));
}

// Each line goes to the disk's cache at once: a run that is killed keeps its lines.
void TRowReport::WriteBytes(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size() || std::fflush(file_.get()) != 0) {
    throw TReportError("no se pudo escribir el informe " + path_.string() + ": " + std::strerror(errno));
  }
}

}  // namespace quorvix

#include "app/RowReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Tools/Csv.h"
#include "Tools/Errors.h"

namespace quorvix {

namespace {

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

[[noreturn]] void CannotCreate(const std::filesystem::path& path, int error) {
  throw TReportError("no se puede crear el informe " + path.string() + ": " + std::strerror(error));
}

std::FILE* Create(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) CannotCreate(path, errno);
  return file;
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

void TRowReport::CheckCreatable(const std::filesystem::path& path) {
  // A file that is there is opened for writing without being emptied (nor waited on, were
  // it a pipe); one that is not is made and removed again.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor >= 0) {
    ::close(descriptor);
    return;
  }
  if (errno != ENOENT) CannotCreate(path, errno);
  const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (made < 0) CannotCreate(path, errno);
  ::close(made);
  ::unlink(path.c_str());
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

void TRowReport::Write(const std::vector<std::string>& fields) { WriteBytes(CsvLine(fields, separator_)); }

// Each line goes to the disk's cache at once: a run that is killed keeps its lines.
void TRowReport::WriteBytes(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size() || std::fflush(file_.get()) != 0) {
    throw TReportError("no se pudo escribir el informe " + path_.string() + ": " + std::strerror(errno));
  }
}

}  // namespace quorvix

#include "app/RunLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <locale.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "Tools/Settings.h"

namespace quorvix {

TRunLog::~TRunLog() {
  try {
    Close();
  } catch (const TInOutError&) {
    // Nothing can be reported from here; an explicit Close reports the same failure.
  }
}

namespace {

// The log file of this run in the folder: Quorvix.log unless another run still holds
// it, then Quorvix-2.log, Quorvix-3.log and on. The file is held (an exclusive lock)
// until it is closed. What a file held by nobody says is from an earlier run: it is
// emptied, or continued when it cannot be (an append-only file). Returns -1 with errno.
int OpenHeldLog(const std::filesystem::path& folder, std::filesystem::path& path) {
  const std::string stem = std::filesystem::path(TRunLog::FileName).stem().string();
  const std::string extension = std::filesystem::path(TRunLog::FileName).extension().string();
  for (int attempt = 1;; ++attempt) {
    path = (folder / (attempt == 1 ? stem + extension : stem + "-" + std::to_string(attempt) + extension))
               .lexically_normal();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (::ftruncate(fd, 0) != 0 && errno != EPERM) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
      }
      return fd;
    }
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK) {
      errno = error;
      return -1;
    }
  }
}

}  // namespace

std::string TRunLog::SetUp(const std::filesystem::path& settingsFolder,
                           const std::filesystem::path& programFolder) {
  const std::string logsPath = GetLogsPath(settingsFolder);
  return SetUpIn(logsPath.empty() ? programFolder.string() : logsPath);
}

std::string TRunLog::SetUpIn(const std::string& logsPath) {
  Close();
  path_ = std::filesystem::path(logsPath + "/" + FileName).lexically_normal();

  std::error_code ignored;
  std::filesystem::create_directories(logsPath, ignored);
  fd_ = OpenHeldLog(logsPath, path_);
  if (fd_ < 0) {
    throw TInOutError(errno);
  }
  buffer_.reserve(BufferSize);
  return logsPath;
}

void TRunLog::SaveError(const std::string& message) {
  if (!IsOpen()) {
    return;
  }
  Append("[" + LogTimestamp() + "]  -   " + message + "\r\n");
}

void TRunLog::Close() {
  if (!IsOpen()) {
    return;
  }
  int error = 0;
  try {
    Flush();
  } catch (const TInOutError& e) {
    error = e.Code();
  }
  if (::close(fd_) != 0 && error == 0) {
    error = errno;
  }
  fd_ = -1;
  buffer_.clear();
  if (error != 0) {
    throw TInOutError(error);
  }
}

void TRunLog::WriteOut() {
  if (IsOpen()) Flush();
}

void TRunLog::Append(const std::string& text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    auto room = BufferSize - buffer_.size();
    buffer_.append(rest.substr(0, room));
    rest.remove_prefix(std::min(room, rest.size()));
    if (buffer_.size() == BufferSize) {
      Flush();
    }
  }
}

void TRunLog::Flush() {
  std::string_view pending = buffer_;
  while (!pending.empty()) {
    auto written = ::write(fd_, pending.data(), pending.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      buffer_.clear();
      throw TInOutError(error);
    }
    pending.remove_prefix(static_cast<std::size_t>(written));
  }
  buffer_.clear();
}

std::filesystem::path ProgramFolder() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return std::filesystem::current_path() / "";
  }
  return exe.parent_path() / "";
}

std::string LogTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return FormatLogTime(local);
}

// The user's forms from the environment (LC_ALL, LC_TIME, LANG), whatever locale the
// process itself runs with, so the window and the command line stamp alike.
std::string FormatLogTime(const std::tm& local) {
  const char* format = (local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0) ? "%x" : "%x %X";
  locale_t forms = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (forms == static_cast<locale_t>(0)) forms = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  char text[128];
  const auto length = strftime_l(text, sizeof text, format, &local, forms);
  freelocale(forms);
  return std::string(text, length);
}

}  // namespace quorvix

#include "app/RunLog.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <regex>
#include <system_error>
#include <utility>
#include <vector>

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

namespace fs = std::filesystem;

const std::string LogStem = fs::path(TRunLog::FileName).stem().string();

// An earlier run's log by its start: Quorvix-2026-12-14_203015.log, and -2, -3 after the
// time when two began in the same second.
std::regex EarlierLogName() { return std::regex(LogStem + R"(-(\d{4}-\d{2}-\d{2}_\d{6})(?:-(\d+))?\.log)"); }

// When the log held by fd was begun: its file's birth where the file system keeps it,
// else its last change.
std::string StartStamp(int fd) {
  struct statx times {};
  std::time_t when = std::time(nullptr);
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME, &times) == 0) {
    when =
        static_cast<std::time_t>((times.stx_mask & STATX_BTIME) != 0 ? times.stx_btime.tv_sec : times.stx_mtime.tv_sec);
  }
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  const auto length = std::strftime(text, sizeof text, "%Y-%m-%d_%H%M%S", &local);
  return std::string(text, length);
}

// The earliest runs' logs beyond the number kept are removed, with their reports.
void PruneEarlierLogs(const fs::path& folder, int keep) {
  const std::regex name = EarlierLogName();
  std::vector<std::pair<std::pair<std::string, int>, fs::path>> earlier;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::smatch match;
    const std::string file = entry.path().filename().string();
    if (!std::regex_match(file, match, name)) continue;
    earlier.push_back({{match[1].str(), match[2].matched ? std::stoi(match[2].str()) : 1}, entry.path()});
  }
  std::sort(earlier.begin(), earlier.end());
  for (std::size_t i = 0; i + static_cast<std::size_t>(keep) < earlier.size(); ++i) {
    fs::remove(earlier[i].second, error);
    fs::remove(fs::path(earlier[i].second).replace_extension(".csv"), error);
  }
}

// Whether the log held by fd holds a run: a line that begins one.
bool HoldsRun(int fd) {
  const std::string marker = std::string("]  -   ") + TRunLog::RunStarted + "\r\n";
  std::string text;
  char chunk[65536];
  off_t offset = 0;
  for (;;) {
    const auto got = ::pread(fd, chunk, sizeof chunk, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    offset += got;
    // What is kept of the chunk before holds the start of a marker cut in two.
    text.erase(0, text.size() > marker.size() ? text.size() - marker.size() : 0);
    text.append(chunk, static_cast<std::size_t>(got));
    if (text.find(marker) != std::string::npos) return true;
  }
}

// The log at path (held by fd) and its report kept under the name of its start; true when
// they were. A log that cannot be renamed (an append-only file) stays where it is.
bool KeepEarlierRun(int fd, const fs::path& folder, const fs::path& path, int keep) {
  struct stat status {};
  if (keep <= 0 || ::fstat(fd, &status) != 0 || status.st_size == 0) return false;
  const std::string stamp = StartStamp(fd);
  // After the last run kept that began in the same second, never in a gap the pruning
  // left: the order of the names is the order of the runs.
  int number = 0;
  const std::regex name = EarlierLogName();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::smatch match;
    const std::string file = entry.path().filename().string();
    if (std::regex_match(file, match, name) && match[1].str() == stamp) {
      number = std::max(number, match[2].matched ? std::stoi(match[2].str()) : 1);
    }
  }
  ++number;
  const fs::path earlier =
      folder / (LogStem + "-" + stamp + (number == 1 ? "" : "-" + std::to_string(number)) + ".log");
  if (::rename(path.c_str(), earlier.c_str()) != 0) return false;
  const fs::path report = fs::path(path).replace_extension(".csv");
  if (fs::exists(report, error)) fs::rename(report, fs::path(earlier).replace_extension(".csv"), error);
  PruneEarlierLogs(folder, keep);
  return true;
}

fs::path NameOf(const fs::path& folder, int attempt) {
  const std::string extension = fs::path(TRunLog::FileName).extension().string();
  return (folder / (attempt == 1 ? LogStem + extension : LogStem + "-" + std::to_string(attempt) + extension))
      .lexically_normal();
}

// The log file of this run in the folder: Quorvix.log unless another run still holds
// it, then Quorvix-2.log, Quorvix-3.log and on, held (an exclusive lock) until it is
// closed, as it is. Returns -1 with errno.
int OpenHeldLog(const fs::path& folder, fs::path& path) {
  for (int attempt = 1;; ++attempt) {
    path = NameOf(folder, attempt);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK) {
      errno = error;
      return -1;
    }
  }
}

// A new, empty log file, held: the first of those names that is free. A numbered one
// nobody holds is left over from an earlier run and is replaced; the usual name, made by
// another run meanwhile, is left to it. Returns -1 with errno.
int OpenNewLog(const fs::path& folder, fs::path& path) {
  for (int attempt = 1;; ++attempt) {
    path = NameOf(folder, attempt);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      (void)::flock(fd, LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST) return -1;
    if (attempt == 1) continue;
    const int there = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (there < 0) continue;
    const bool free = ::flock(there, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0;
    ::close(there);
    if (free) --attempt;
  }
}

}  // namespace

std::string TRunLog::SetUp(const std::filesystem::path& settingsFolder, const std::filesystem::path& programFolder) {
  const std::string logsPath = GetLogsPath(settingsFolder);
  return SetUpIn(logsPath.empty() ? programFolder.string() : logsPath, GetLogHistory(settingsFolder));
}

std::string TRunLog::SetUpIn(const std::string& logsPath, int keep) {
  Close();
  folder_ = logsPath;
  keep_ = keep;
  started_ = false;
  holdsRun_ = false;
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

void TRunLog::Start() {
  started_ = true;
  // What another run left under the usual name is kept when it holds a run.
  Replace(path_.filename() == FileName && HoldsRun(fd_));
}

void TRunLog::Replace(bool keep) {
  bool moved = keep && KeepEarlierRun(fd_, folder_, path_, keep_);
  if (!moved) moved = ::unlink(path_.c_str()) == 0;
  if (!moved) {
    // An append-only file: emptied where it can be, else continued.
    if (::ftruncate(fd_, 0) != 0 && errno != EPERM) throw TInOutError(errno);
    return;
  }
  ::close(fd_);
  // A new file, so that its birth is this log's start.
  fd_ = OpenNewLog(folder_, path_);
  if (fd_ < 0) throw TInOutError(errno);
}

void TRunLog::BeginRun() {
  if (!IsOpen()) return;
  if (!started_) {
    Start();
  } else if (holdsRun_) {
    // The run before has its own log, kept with its report.
    Flush();
    Replace(true);
  }
  holdsRun_ = true;
  SaveError(RunStarted);
}

void TRunLog::SaveError(const std::string& message) {
  if (!IsOpen()) {
    return;
  }
  if (!started_) Start();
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
  locale_t forms = newlocale(LC_TIME_MASK, "", locale_t{});
  if (forms == locale_t{}) forms = newlocale(LC_TIME_MASK, "C", locale_t{});
  char text[128];
  const auto length = strftime_l(text, sizeof text, format, &local, forms);
  freelocale(forms);
  return std::string(text, length);
}

}  // namespace quorvix

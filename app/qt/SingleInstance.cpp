#include "app/qt/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace quorvix {

std::filesystem::path LockFilePath(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    return std::filesystem::path(runtime) / name;
  }
  return std::filesystem::path("/tmp") / (name + "-" + std::to_string(::getuid()));
}

TSingleInstanceGuard::TSingleInstanceGuard(const std::string& name) {
  // In a shared folder such as /tmp the name could be taken by someone else: never follow
  // a link, and only lock a file of our own.
  const int fd = ::open(LockFilePath(name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid()) {
    ::close(fd);
    return;
  }
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    alreadyRunning_ = errno == EWOULDBLOCK;
    ::close(fd);
    return;
  }
  fd_ = fd;
}

TSingleInstanceGuard::~TSingleInstanceGuard() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace quorvix

#include "Tools/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace quorvix {

std::optional<std::string> WhyNotWritable(const std::filesystem::path& path) {
  // A file that is there is opened for writing without being emptied (nor waited on, were
  // it a pipe); one that is not is made and removed again.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor >= 0) {
    ::close(descriptor);
    return std::nullopt;
  }
  if (errno != ENOENT) return std::strerror(errno);
  const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (made < 0) return std::strerror(errno);
  ::close(made);
  ::unlink(path.c_str());
  return std::nullopt;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code unknown;
  if (std::filesystem::equivalent(a, b, unknown)) return true;
  const auto place = [](const std::filesystem::path& path) {
    std::error_code ignored;
    auto canonical = std::filesystem::weakly_canonical(path, ignored);
    return ignored ? std::filesystem::absolute(path).lexically_normal() : canonical;
  };
  return place(a) == place(b);
}

}  // namespace quorvix

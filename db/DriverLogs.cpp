#include "db/DriverLogs.h"

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "db/Params.h"

namespace fs = std::filesystem;

namespace quorvix::odbc {

namespace {

bool IsLogKey(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  std::string_view key = line.substr(0, equals);
  const auto first = key.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  key = key.substr(first, key.find_last_not_of(" \t") - first + 1);
  return SameName(key, "CommLog") || SameName(key, "Debug");
}

// The driver manager reads "<its folder>/<ODBCINSTINI>", so the copy is named by a path
// relative to that folder that climbs to the root and down to the copy's descriptor.
std::string PathFrom(const fs::path& folder, int descriptor) {
  std::string up;
  for (const auto& part : fs::canonical(folder).relative_path()) {
    if (!part.empty()) up += "../";
  }
  return up + "proc/self/fd/" + std::to_string(descriptor);
}

void PointAtQuietCopy() {
  // unixODBC's system folder and file name, as the driver manager finds them.
  const char* folderName = getenv("ODBCSYSINI");
  const fs::path folder = folderName != nullptr ? folderName : "/etc";
  const char* name = getenv("ODBCINSTINI");
  std::ifstream installed(folder / (name != nullptr ? name : "odbcinst.ini"), std::ios::binary);
  if (!installed) return;
  std::ostringstream text;
  text << installed.rdbuf();
  const std::string quiet = WithDriverLogsOff(text.str());
  if (quiet == text.str()) return;

  // Held open for the life of the process, which is how long the driver manager may
  // read it; the kernel lets go of it with the process, however that ends.
  const int descriptor = memfd_create("odbcinst.ini", MFD_CLOEXEC);
  if (descriptor < 0) return;
  if (write(descriptor, quiet.data(), quiet.size()) != static_cast<ssize_t>(quiet.size())) {
    close(descriptor);
    return;
  }
  const std::string path = PathFrom(folder, descriptor);
  setenv("ODBCINSTINI", path.c_str(), 1);
}

}  // namespace

std::string WithDriverLogsOff(std::string_view registrations) {
  std::string out;
  out.reserve(registrations.size());
  std::size_t start = 0;
  while (start < registrations.size()) {
    std::size_t end = registrations.find('\n', start);
    end = end == std::string_view::npos ? registrations.size() : end + 1;
    const std::string_view line = registrations.substr(start, end - start);
    if (IsLogKey(line)) {
      out.append(line.substr(0, line.find('=') + 1)).append("0");
      if (line.ends_with("\r\n")) {
        out += "\r\n";
      } else if (line.ends_with('\n')) {
        out += '\n';
      }
    } else {
      out.append(line);
    }
    start = end;
  }
  return out;
}

void KeepDriverLogsOff() {
  static std::once_flag once;
  std::call_once(once, [] {
    try {
      PointAtQuietCopy();
    } catch (const fs::filesystem_error&) {
      // A registrations folder that cannot be resolved: the logs stay as installed.
    }
  });
}

}  // namespace quorvix::odbc

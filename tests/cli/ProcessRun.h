#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quorvix::test {

// What a finished child process left: its exit status (128 + the signal when a signal
// ended it) and everything it wrote on standard output and standard error.
struct ProcessResult {
  int status = -1;
  std::string out;
  std::string err;
  // Both streams, for checks that something appears in neither.
  std::string Both() const { return out + err; }
};

struct ProcessOptions {
  // Set in the child's environment on top of this process's (LC_ALL is "C" unless given).
  std::map<std::string, std::string> environment;
  // Standard error on a pseudo-terminal instead of a pipe.
  bool errorsOnTerminal = false;
  // The pseudo-terminal's width; 0 leaves its size unset, as some terminals do.
  unsigned short terminalColumns = 0;
  // Called with the child's id and each complete line of standard error as it arrives.
  std::function<void(pid_t, const std::string&)> onErrorLine;
};

// Runs the program with the arguments, standard input from /dev/null, and waits for it.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

}  // namespace quorvix::test

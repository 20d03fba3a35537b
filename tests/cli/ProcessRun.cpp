/*
 * Runs a child program and captures its output: the parent makes the channels and the argument
 * array, forks, polls both read ends until each has closed, and then collects the exit status.
 * Reading both streams in one loop keeps the child from blocking on one full channel while the
 * parent waits on the other. Standard error is gathered whole and, when a callback is given, also
 * cut into lines as it arrives.
 */
#include "ProcessRun.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace quorvix::test {

namespace {

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + " failed: " + std::to_string(errno));
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
  int outPipe[2];
  int errFds[2];  // read end, write end
  if (pipe2(outPipe, O_CLOEXEC) != 0) Fail("pipe2");
  if (options.errorsOnTerminal) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = options.terminalColumns;
    if (openpty(&errFds[0], &errFds[1], nullptr, nullptr, options.terminalColumns > 0 ? &size : nullptr) != 0) {
      Fail("openpty");
    }
    fcntl(errFds[0], F_SETFD, FD_CLOEXEC);
    fcntl(errFds[1], F_SETFD, FD_CLOEXEC);
  } else if (pipe2(errFds, O_CLOEXEC) != 0) {
    Fail("pipe2");
  }

  // argv points into these strings, so args must be complete before the loop takes the first
  // data().
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    // dup2 leaves close-on-exec off on the copy, so the standard descriptors survive execv while
    // the original ends close.
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errFds[1], STDERR_FILENO);
    setenv("LC_ALL", "C", 1);
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held a write end, the reads below would never reach end of file.
  close(outPipe[1]);
  close(errFds[1]);

  ProcessResult result;
  std::string pendingLine;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errFds[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      Fail("poll");
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
      // A pseudo-terminal reports EIO once the child has closed its side.
      if (count <= 0) {
        close(fds[i].fd);
        // poll skips negative descriptors, so the slot can stay in the array.
        fds[i].fd = -1;
        --open;
        continue;
      }
      std::string& target = i == 0 ? result.out : result.err;
      target.append(buffer, static_cast<std::size_t>(count));
      if (i == 1 && options.onErrorLine) {
        pendingLine.append(buffer, static_cast<std::size_t>(count));
        // A read may stop in mid-line: "ab\ncd" hands over "ab" and keeps "cd" until its newline
        // comes.
        for (auto end = pendingLine.find('\n'); end != std::string::npos; end = pendingLine.find('\n')) {
          options.onErrorLine(pid, pendingLine.substr(0, end));
          pendingLine.erase(0, end + 1);
        }
      }
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace quorvix::test

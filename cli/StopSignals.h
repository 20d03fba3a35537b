#pragma once

#include <csignal>
#include <string>

namespace quorvix::cli {

// While it lives, SIGINT and SIGTERM ask the run to stop after the row in hand; a second
// signal ends the program at once, as it would without the handler.
class StopSignals {
public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that asked to stop ("SIGINT", "SIGTERM"); empty while none has.
  static std::string Received();
  // Its number; 0 while none has.
  static int ReceivedNumber();

private:
  struct sigaction savedInt_ {};
  struct sigaction savedTerm_ {};
};

}  // namespace quorvix::cli

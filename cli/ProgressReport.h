#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

namespace quorvix::cli {

// Progress of the rows of a run on standard error. On a terminal: one line, redrawn in
// place, as wide as the terminal (less its last column), with a bar and row k of D, rows
// per second and the time left. Elsewhere (a log file, a pipe): one line each time another
// tenth of the rows is done.
//
// Lines written by Print go around the bar, so run-log lines and messages never land
// in the middle of it.
class ProgressReport {
public:
  // terminal: the descriptor of the terminal the stream writes to, if it writes to one.
  // A report that is not enabled shows no progress; Print still writes.
  ProgressReport(std::ostream& errors, std::optional<int> terminal, bool enabled);

  void Start(int total);
  void Advance(int done);
  // Ends the bar's line, if one is shown.
  void Finish();

  // Writes one line on the given stream (standard output or error).
  void Print(std::ostream& stream, const std::string& line);

private:
  using Clock = std::chrono::steady_clock;

  void DrawBar(bool force);
  void ClearBar();
  std::string Figures() const;

  std::ostream& errors_;
  std::optional<int> terminal_;
  bool enabled_;
  int total_ = 0;
  int done_ = 0;
  int tenthsShown_ = 0;
  bool barShown_ = false;
  Clock::time_point started_;
  Clock::time_point drawn_;
};

// The columns of the terminal behind the descriptor; 80 when it does not say.
int TerminalColumns(int descriptor);

// A duration as minutes and seconds ("0:07", "12:30"), with hours when there are some
// ("1:02:03").
std::string FormatDuration(double seconds);
// A number with one decimal and a decimal comma ("12,5").
std::string FormatDecimal(double value);

}  // namespace quorvix::cli

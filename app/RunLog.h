#pragma once

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "Tools/Errors.h"
#include "Tools/Settings.h"

namespace quorvix {

// The run log: one file per program start, one dated line per message, written through
// a small buffer and complete on disk once closed.
class TRunLog {
public:
  static constexpr const char* FileName = "Quorvix.log";
  static constexpr std::size_t BufferSize = 128;

  TRunLog() = default;
  ~TRunLog();
  TRunLog(const TRunLog&) = delete;
  TRunLog& operator=(const TRunLog&) = delete;

  // Opens the log in the folder the settings name, else in programFolder, and holds it
  // until it is closed. The previous run's log is kept beside it under the name of its
  // start (Quorvix-2026-12-14_203015.log, its report Quorvix-….csv beside it), the last
  // [Path] Historial of them (20 unless set; 0 keeps none, and the log is emptied); when
  // it can be neither moved nor emptied, the new lines follow the old ones. A log another
  // run still holds is left alone: this run writes Quorvix-2.log (or the next number
  // free) beside it, which Path() tells. Returns the folder used. Raises TInOutError when
  // the file cannot be created.
  std::string SetUp(const std::filesystem::path& settingsFolder, const std::filesystem::path& programFolder);
  // The same in the folder given, keeping that many earlier runs.
  std::string SetUpIn(const std::string& logsPath, int keep = DefaultLogHistory);

  // Adds "[date time]  -   message" and CR LF. Does nothing when the log is not open, so
  // a log that could not be set up never stops the caller.
  void SaveError(const std::string& message);

  // Writes out the buffer and closes the file. Does nothing when the log is not open.
  void Close();
  // Writes out the buffer now, so that what the lines say is on disk whatever follows.
  // Does nothing when the log is not open.
  void WriteOut();

  bool IsOpen() const noexcept { return fd_ >= 0; }
  const std::filesystem::path& Path() const noexcept { return path_; }

private:
  void Append(const std::string& text);
  void Flush();

  int fd_ = -1;
  std::filesystem::path path_;
  std::string buffer_;
};

// The folder of the running executable, ending with a separator.
std::filesystem::path ProgramFolder();

// The local time as the run log writes it: the regional short date, and a blank and the
// regional time unless hours, minutes and seconds are all zero.
std::string LogTimestamp();
std::string FormatLogTime(const std::tm& local);

}  // namespace quorvix

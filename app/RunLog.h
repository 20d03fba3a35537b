#pragma once

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "Tools/Errors.h"
#include "Tools/Settings.h"

namespace quorvix {

// The run log: one file per run, one dated line per message, written through a small
// buffer and complete on disk once closed. A run's lines begin with RunStarted; a log that
// holds such a line is one that holds a run, and only those are kept in the history.
class TRunLog {
public:
  static constexpr const char* FileName = "Quorvix.log";
  static constexpr const char* RunStarted = "Proceso iniciado";
  static constexpr std::size_t BufferSize = 128;

  TRunLog() = default;
  ~TRunLog();
  TRunLog(const TRunLog&) = delete;
  TRunLog& operator=(const TRunLog&) = delete;

  // Opens the log in the folder the settings name, else in programFolder, and holds it
  // until it is closed; what it holds stays as it is until the first line is written. A
  // log another run still holds is left alone: this one writes Quorvix-2.log (or the next
  // number free) beside it, which Path() tells. Returns the folder used. Raises
  // TInOutError when the file cannot be created.
  std::string SetUp(const std::filesystem::path& settingsFolder, const std::filesystem::path& programFolder);
  // The same in the folder given, keeping that many earlier runs.
  std::string SetUpIn(const std::string& logsPath, int keep = DefaultLogHistory);

  // A run begins: its first line, RunStarted, is written. When this log already holds a
  // run, that run's log is kept in the history first (with its report) and this run's
  // lines start a new one, so that every run has a log and a report of its own.
  void BeginRun();

  // Adds "[date time]  -   message" and CR LF. Does nothing when the log is not open, so
  // a log that could not be set up never stops the caller. The first line of a log makes
  // room for it: the earlier log under its name is kept under the name of its start
  // (Quorvix-2026-12-14_203015.log, its report Quorvix-….csv beside it) when it holds a
  // run, the last [Path] Historial of them (20 unless set; 0 keeps none), and is replaced
  // otherwise; when it can be neither moved nor replaced (an append-only file), the new
  // lines follow the old ones.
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
  // The earlier log under this one's name kept or replaced, before the first line.
  void Start();
  // This log let go of: kept in the history when `keep` says, else removed; the lines
  // that follow go to a new file. When it can be neither, it is emptied, or continued.
  void Replace(bool keep);

  int fd_ = -1;
  std::filesystem::path folder_;
  std::filesystem::path path_;
  int keep_ = DefaultLogHistory;
  // Whether the first line has been written, and whether this log holds a run.
  bool started_ = false;
  bool holdsRun_ = false;
  std::string buffer_;
};

// The folder of the running executable, ending with a separator.
std::filesystem::path ProgramFolder();

// The local time as the run log writes it: the regional short date, and a blank and the
// regional time unless hours, minutes and seconds are all zero.
std::string LogTimestamp();
std::string FormatLogTime(const std::tm& local);

}  // namespace quorvix

/*
 * Drives TRunLog and the settings readers against real files in a temporary folder and checks what
 * is on disk afterwards. A log goes through SetUp, which picks folder and file name, then BeginRun
 * if a run starts, SaveError for the lines, and Close or destruction. Lines wait in a buffer and
 * an open log keeps its name taken, so the tests close or destroy a log before reading its whole
 * text or starting the next. History tests scan the program folder for renamed logs and their .csv
 * reports. The timestamp tests touch no files and vary LC_ALL instead.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

#include "Tools/Settings.h"
#include "app/RunLog.h"
#include "support/ScopedLocale.h"

namespace fs = std::filesystem;
using quorvix::TInOutError;
using quorvix::TRunLog;

namespace {

// Gives a test its own folder tree. No settings file exists until WriteSettings is called, so a
// test that skips it runs on the defaults: log in program_, history of 20.
class RunLogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name together keep test processes running side by side out of each
    // other's folders.
    root_ = fs::temp_directory_path() / ("quorvix_runlog_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a run that was killed may have left this folder behind; an
    // old log in it would upset the history counts.
    fs::remove_all(root_);
    fs::create_directories(settings_ = root_ / "etc");
    fs::create_directories(program_ = root_ / "bin");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Replaces the whole file, so a test can change settings between two starts. The temporary
  // stream closes at the end of the statement, which puts the text on disk before SetUp reads it.
  void WriteSettings(const std::string& text) { std::ofstream(settings_ / quorvix::SettingsFileName) << text; }

  // A file that cannot be opened reads as an empty string, so a check that some text is absent
  // proves little unless another check finds text that must be there.
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_, settings_, program_;
};

TEST_F(RunLogTest, LogsPathComesFromTheSettingsFile) {
  struct Case {
    const char* file;
    const char* expected;
  };
  // Section and key match in either case, blanks around the value go, the first of two equal keys
  // wins, and a semicolon inside a value belongs to it. One enclosing pair of quotes is taken off
  // after trimming: "/var/log/"quoted"" becomes /var/log/"quoted", while a quote without its
  // partner stays.
  const Case cases[] = {
      {"[Path]\nLogs=/var/log/cmdb\n", "/var/log/cmdb"},
      {"[path]\nLOGS =  /var/log/cmdb  \n", "/var/log/cmdb"},
      {"[Other]\nLogs=/x\n", ""},
      {"[Path]\nData=/x\n", ""},
      {"; comment\r\n[Path]\r\nLogs=/srv/logs;old\r\nLogs=/second\r\n", "/srv/logs;old"},
      {"[Path]\nLogs=\"/var/log/quorvix\"\n", "/var/log/quorvix"},
      {"[Path]\nLogs = \"/var/log/\"quoted\"\" \n", "/var/log/\"quoted\""},
      {"[Path]\nLogs=\"/var/log\n", "\"/var/log"},
      {"[Path]\nLogs=\"\"\n", ""},
  };
  for (const auto& c : cases) {
    WriteSettings(c.file);
    EXPECT_EQ(quorvix::GetLogsPath(settings_), c.expected) << c.file;
  }
  // No settings file gives the same empty path as a missing key, not an error.
  fs::remove(settings_ / quorvix::SettingsFileName);
  EXPECT_EQ(quorvix::GetLogsPath(settings_), "");
}

TEST_F(RunLogTest, SettingValueIsCutAt2047Characters) {
  // The 3000 characters are shortened without an error, so an overlong path would name a different
  // folder.
  WriteSettings("[Path]\nLogs=" + std::string(3000, 'a') + "\n");
  EXPECT_EQ(quorvix::GetLogsPath(settings_).size(), 2047u);
}

TEST_F(RunLogTest, WithoutSettingsTheLogGoesToTheProgramFolder) {
  TRunLog log;
  // SetUp returns the folder it chose, while Path() gives the file inside it.
  EXPECT_EQ(log.SetUp(settings_, program_), program_.string());
  log.SaveError("Inicio");
  log.Close();
  EXPECT_EQ(log.Path(), program_ / "Quorvix.log");
  EXPECT_TRUE(fs::exists(program_ / "Quorvix.log"));
}

TEST_F(RunLogTest, MissingFoldersAreCreatedAndATrailingSeparatorIsHarmless) {
  for (const std::string suffix : {"", "/"}) {
    // The suffix length, 0 or 1, goes into the folder name, so the second pass starts with its
    // folders missing too instead of finding those the first pass made.
    auto folder = root_ / ("logs" + std::to_string(suffix.size())) / "a" / "b" / "c";
    WriteSettings("[Path]\nLogs=" + folder.string() + suffix + "\n");
    TRunLog log;
    log.SetUp(settings_, program_);
    log.SaveError("x");
    log.Close();
    EXPECT_TRUE(fs::is_regular_file(folder / "Quorvix.log")) << suffix;
  }
}

TEST_F(RunLogTest, LinesAreDatedAndEndWithCrLf) {
  TRunLog log;
  log.SetUp(settings_, program_);
  log.SaveError("Registro 1: ya existe");
  // A line break inside a message is written as it is; CR LF is added just once, after the whole
  // message, so one entry can cover several lines.
  log.SaveError("primera\nsegunda");
  log.Close();

  const std::string text = Read(program_ / "Quorvix.log");
  const std::regex line(R"(\[[^\]]+\]  -   Registro 1: ya existe\r\n)"
                        R"(\[[^\]]+\]  -   primera\nsegunda\r\n)");
  EXPECT_TRUE(std::regex_match(text, line)) << text;
  // The current stamp is cut to the length of the one in the file, so the two are compared as far
  // as the logged stamp goes.
  EXPECT_EQ(text.substr(1, text.find(']') - 1), quorvix::LogTimestamp().substr(0, text.find(']') - 1));
}

TEST_F(RunLogTest, LinesReachTheDiskInBufferSizedPiecesAndAllOnClose) {
  TRunLog log;
  log.SetUp(settings_, program_);
  const auto file = program_ / "Quorvix.log";
  log.SaveError("short");
  // SetUp and a short message have created the file, but the text is still in the buffer.
  EXPECT_EQ(fs::file_size(file), 0u);

  const std::string longMessage(300, 'x');
  log.SaveError(longMessage);
  const auto partial = fs::file_size(file);
  // Zero is a multiple of the buffer size as well, so the remainder check below means something
  // only once bytes have been written.
  EXPECT_GT(partial, 0u);
  EXPECT_EQ(partial % TRunLog::BufferSize, 0u);

  log.Close();
  const std::string text = Read(file);
  EXPECT_NE(text.find("short\r\n"), std::string::npos);
  EXPECT_NE(text.find(longMessage + "\r\n"), std::string::npos);
  // The last CR LF are the last two bytes, so the final, partly filled buffer is written without
  // padding.
  EXPECT_EQ(text.size() - text.rfind("\r\n"), 2u);
}

TEST_F(RunLogTest, ASecondStartBeginsANewLog) {
  {
    // The block destroys the first log, which writes out its buffer and frees the name. Were it
    // still open, the second log would be given Quorvix-2.log.
    TRunLog first;
    first.SetUp(settings_, program_);
    first.SaveError("first run");
  }
  TRunLog second;
  second.SetUp(settings_, program_);
  second.SaveError("second run");
  second.Close();
  const std::string text = Read(program_ / "Quorvix.log");
  EXPECT_EQ(text.find("first run"), std::string::npos);
  EXPECT_NE(text.find("second run"), std::string::npos);
}

// The runs before are kept beside the log under the names of their starts, the last
// [Path] Historial of them (20 unless set), each with its report; 0 keeps none.
TEST_F(RunLogTest, EarlierRunsAreKeptUnderTheirStartsUpToTheHistory) {
  // The optional number at the end allows for several starts with the same date and time, likely
  // here where runs take moments. Quorvix-2.log, the name used beside a busy log, has no date and
  // does not match.
  const std::regex earlierName(R"(Quorvix-\d{4}-\d{2}-\d{2}_\d{6}(-\d+)?\.log)");
  const auto earlierLogs = [&] {
    std::vector<std::string> texts;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(program_)) {
      if (std::regex_match(entry.path().filename().string(), earlierName)) files.push_back(entry.path());
    }
    for (const auto& file : files) texts.push_back(Read(file));
    // Directory order is unspecified. Sorting by text puts the logs in order of their stamps and,
    // where those are equal, of the run number.
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  // Plays one whole program start. The report is written after BeginRun so that it belongs to this
  // run; the next call has to move it away together with the log.
  const auto run = [&](const std::string& text) {
    TRunLog log;
    log.SetUp(settings_, program_);
    log.BeginRun();
    log.SaveError(text);
    std::ofstream(program_ / "Quorvix.csv") << text << " report\n";
  };
  run("run 1");
  run("run 2");
  EXPECT_EQ(Read(program_ / "Quorvix.log").find("run 1"), std::string::npos);
  EXPECT_NE(Read(program_ / "Quorvix.log").find("run 2"), std::string::npos);
  const auto kept = earlierLogs();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(kept[0].find("run 1"), std::string::npos);
  for (const auto& entry : fs::directory_iterator(program_)) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, earlierName)) {
      EXPECT_EQ(Read(fs::path(entry.path()).replace_extension(".csv")), "run 1 report\n") << name;
    }
  }

  WriteSettings("[Path]\nHistorial=2\n");
  run("run 3");
  run("run 4");
  run("run 5");
  // Runs 3 and 4 remain: run 5 is in Quorvix.log, which does not count towards the two, and runs 1
  // and 2 have dropped out.
  const auto lastTwo = earlierLogs();
  ASSERT_EQ(lastTwo.size(), 2u);
  EXPECT_NE(lastTwo[0].find("run 3"), std::string::npos) << lastTwo[0];
  EXPECT_NE(lastTwo[1].find("run 4"), std::string::npos) << lastTwo[1];

  WriteSettings("[Path]\nHistorial=0\n");
  // Clears the logs kept so far, so that an empty list afterwards shows that run 5 was not kept,
  // whatever a history of 0 does with older files.
  for (const auto& entry : fs::directory_iterator(program_)) {
    if (std::regex_match(entry.path().filename().string(), earlierName)) fs::remove(entry.path());
  }
  run("run 6");
  EXPECT_TRUE(earlierLogs().empty());
  EXPECT_EQ(Read(program_ / "Quorvix.log").find("run 5"), std::string::npos);
}

// Only logs that hold a run are kept: a log that says only why no run began (no
// connection, another import's lock) is replaced by the next, and a start that writes
// nothing (a window opened and closed) leaves the last log where it was.
TEST_F(RunLogTest, LogsWithoutARunNeverPushRunsOutOfTheHistory) {
  WriteSettings("[Path]\nHistorial=3\n");
  // With run false, BeginRun is not called, which marks the log as one not worth keeping. The log
  // is closed when the lambda returns.
  const auto start = [&](const std::vector<std::string>& lines, bool run) {
    TRunLog log;
    log.SetUp(settings_, program_);
    if (run) log.BeginRun();
    for (const auto& line : lines) log.SaveError(line);
  };
  // The logs kept, by the run each holds ("run 2" and so on).
  const auto earlier = [&] {
    std::map<std::string, std::string> runs;
    const std::regex run("run \\d");
    for (const auto& entry : fs::directory_iterator(program_)) {
      const std::string name = entry.path().filename().string();
      if (name == "Quorvix.log" || !name.ends_with(".log")) continue;
      const std::string text = Read(entry.path());
      std::smatch found;
      // A kept log without a run is filed under its file name, so it still adds to the map's size
      // and fails the count.
      runs[std::regex_search(text, found, run) ? found.str() : name] = text;
    }
    return runs;
  };
  for (const char* run : {"run 1", "run 2", "run 3", "run 4"}) start({run}, true);
  start({}, false);
  EXPECT_NE(Read(program_ / "Quorvix.log").find("run 4"), std::string::npos);
  // Four failures are more than the history of three, so keeping them would push out all the runs.
  // The first moves run 4 into the history, and run 1 falls out; each later one replaces the
  // failure before it.
  for (int failed = 1; failed <= 4; ++failed) start({"No se pudo conectar con el servidor db01"}, false);
  EXPECT_EQ(Read(program_ / "Quorvix.log").find("run 4"), std::string::npos);
  EXPECT_NE(Read(program_ / "Quorvix.log").find("No se pudo conectar"), std::string::npos);
  const auto kept = earlier();
  ASSERT_EQ(kept.size(), 3u);
  for (const char* run : {"run 2", "run 3", "run 4"}) {
    ASSERT_EQ(kept.count(run), 1u) << run;
    // Its first line begins the run.
    EXPECT_EQ(kept.at(run).find(std::string("]  -   ") + TRunLog::RunStarted + "\r\n"), kept.at(run).find(']'))
        << kept.at(run);
  }

  // A failed attempt in the same log as a run goes with the run.
  start({"Otra importación está en curso en esta base de datos"}, false);
  {
    TRunLog log;
    log.SetUp(settings_, program_);
    log.SaveError("No se pudo conectar con el servidor db01");
    log.BeginRun();
    log.SaveError("run 5");
  }
  // This start moves the log of run 5 into the history, leaving runs 3, 4 and 5.
  start({"No se pudo conectar con el servidor db01"}, false);
  const auto last = earlier();
  ASSERT_EQ(last.size(), 3u);
  ASSERT_EQ(last.count("run 5"), 1u);
  EXPECT_EQ(last.count("run 2"), 0u);
  const std::string& fifth = last.at("run 5");
  // The separator "]  -   " is 7 characters long, so the failure must be the message of the first
  // line, ahead of the run's own.
  EXPECT_EQ(fifth.find("No se pudo conectar"), fifth.find("]  -   ") + 7) << fifth;
}

// Every run of one window has a log and a report of its own: a run after another keeps
// the one before in the history, its report beside it.
TEST_F(RunLogTest, EachRunOfOneStartHasItsOwnLogAndReport) {
  TRunLog log;
  log.SetUp(settings_, program_);
  for (const char* run : {"run 1", "run 2", "run 3"}) {
    // SetUp ran once, so from the second pass on it is BeginRun that must put the previous log and
    // report aside and open a new log.
    log.BeginRun();
    log.SaveError(run);
    std::ofstream(program_ / "Quorvix.csv") << run << " report\n";
  }
  log.Close();
  EXPECT_NE(Read(program_ / "Quorvix.log").find("run 3"), std::string::npos);
  std::vector<std::pair<std::string, std::string>> kept;
  for (const auto& entry : fs::directory_iterator(program_)) {
    const std::string name = entry.path().filename().string();
    if (name == "Quorvix.log" || !name.ends_with(".log")) continue;
    kept.emplace_back(Read(entry.path()), Read(fs::path(entry.path()).replace_extension(".csv")));
  }
  std::sort(kept.begin(), kept.end());
  ASSERT_EQ(kept.size(), 2u);
  // The logs are sorted, so index 0 holds run 1. The search for the following number, "run 2"
  // here, shows that the next run did not write into the same file.
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const std::string run = "run " + std::to_string(i + 1);
    EXPECT_NE(kept[i].first.find(run), std::string::npos) << kept[i].first;
    EXPECT_EQ(kept[i].first.find("run " + std::to_string(i + 2)), std::string::npos) << kept[i].first;
    EXPECT_EQ(kept[i].second, run + " report\n");
  }
}

// A start that writes nothing leaves the log it found as it was, and keeps nothing.
TEST_F(RunLogTest, AStartWithoutALineLeavesTheLastLogAlone) {
  {
    TRunLog log;
    log.SetUp(settings_, program_);
    log.BeginRun();
    log.SaveError("the last import");
  }
  const std::string before = Read(program_ / "Quorvix.log");
  {
    TRunLog log;
    log.SetUp(settings_, program_);
    log.Close();
  }
  EXPECT_EQ(Read(program_ / "Quorvix.log"), before);
  // One entry means that neither a renamed copy nor an empty new log was made.
  EXPECT_EQ(std::distance(fs::directory_iterator(program_), fs::directory_iterator()), 1);
}

TEST_F(RunLogTest, TheHistoryComesFromTheSettings) {
  // Zero is a valid setting, whereas a word or a negative number falls back to the default of 20.
  const struct {
    const char* file;
    int kept;
  } cases[] = {{"", 20},
               {"[Path]\nHistorial=5\n", 5},
               {"[Path]\nHistorial=0\n", 0},
               {"[Path]\nHistorial=muchos\n", 20},
               {"[Path]\nHistorial=-3\n", 20}};
  for (const auto& c : cases) {
    WriteSettings(c.file);
    EXPECT_EQ(quorvix::GetLogHistory(settings_), c.kept) << c.file;
  }
}

TEST_F(RunLogTest, ALogAnotherRunHoldsIsLeftAlone) {
  TRunLog first;
  // The first log stays open until its Close below, and that is what makes the next two take
  // numbered names.
  first.SetUp(settings_, program_);
  first.SaveError("first run");
  TRunLog second;
  second.SetUp(settings_, program_);
  EXPECT_EQ(second.Path(), program_ / "Quorvix-2.log");
  second.SaveError("second run");
  TRunLog third;
  third.SetUp(settings_, program_);
  EXPECT_EQ(third.Path(), program_ / "Quorvix-3.log");
  // Written after the other two have started, to show that they neither emptied nor replaced the
  // file in use.
  first.SaveError("first run goes on");
  first.Close();
  second.Close();
  third.Close();
  EXPECT_NE(Read(program_ / "Quorvix.log").find("first run goes on"), std::string::npos);
  EXPECT_EQ(Read(program_ / "Quorvix.log").find("second run"), std::string::npos);
  EXPECT_NE(Read(program_ / "Quorvix-2.log").find("second run"), std::string::npos);

  // Once let go, the usual name serves the next run again, from an empty file.
  TRunLog next;
  next.SetUp(settings_, program_);
  EXPECT_EQ(next.Path(), program_ / "Quorvix.log");
  next.SaveError("next run");
  next.Close();
  EXPECT_EQ(Read(program_ / "Quorvix.log").find("first run"), std::string::npos);
  EXPECT_NE(Read(program_ / "Quorvix.log").find("next run"), std::string::npos);
}

// An append-only file cannot be deleted, not even by root, but can be written at its end:
// the situation of a log still held by another program.
TEST_F(RunLogTest, AnUndeletableOldLogIsContinued) {
  const auto file = program_ / "Quorvix.log";
  // The old line must be written before the flag is set, because an append-only file cannot be
  // opened for truncation.
  std::ofstream(file) << "old line\r\n";
  int fd = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int flags = 0;
  bool locked =
      ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags |= FS_APPEND_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  if (!locked) {
    ::close(fd);
    GTEST_SKIP() << "this file system cannot mark a file append-only";
  }

  TRunLog log;
  log.SetUp(settings_, program_);
  log.SaveError("new line");
  log.Close();

  // Until the bit is off the file cannot be deleted, and remove_all in TearDown would throw.
  flags &= ~FS_APPEND_FL;
  ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  ::close(fd);
  const std::string text = Read(file);
  EXPECT_EQ(text.rfind("old line\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("new line"), std::string::npos);
}

TEST_F(RunLogTest, ALogThatCannotBeCreatedRaisesButNeverStopsWritingOrClosing) {
  // A plain file as a parent folder fails with ENOTDIR even for root, which missing permissions
  // would not.
  const auto blocker = root_ / "not_a_folder";
  std::ofstream(blocker) << "a file where the folder should be";
  WriteSettings("[Path]\nLogs=" + blocker.string() + "/logs\n");

  TRunLog log;
  try {
    log.SetUp(settings_, program_);
    FAIL() << "expected an I/O error";
  } catch (const TInOutError& e) {
    EXPECT_EQ(e.Code(), ENOTDIR);
    EXPECT_EQ(std::string(e.what()), "I/O error " + std::to_string(ENOTDIR));
  }
  EXPECT_FALSE(log.IsOpen());
  // A failed SetUp leaves a log that drops its lines quietly, so callers need not check IsOpen
  // before each message.
  EXPECT_NO_THROW(log.SaveError("lost"));
  EXPECT_NO_THROW(log.Close());
}

// The user's forms come from the environment, never from the locale the process set.
class RunLogTimestamp : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
protected:
  void SetUp() override {
    // The value is copied because setenv may invalidate the pointer from getenv. The optional
    // tells an unset variable from an empty one, so TearDown can restore either.
    if (const char* all = std::getenv("LC_ALL")) saved_ = all;
    // LC_ALL outranks LC_TIME and LANG, so it settles the form whatever else the environment
    // holds.
    setenv("LC_ALL", GetParam().first, 1);
  }
  void TearDown() override {
    if (saved_)
      setenv("LC_ALL", saved_->c_str(), 1);
    else
      unsetenv("LC_ALL");
  }
  std::optional<std::string> saved_;
};

TEST_P(RunLogTimestamp, ShortDateThenTimeUnlessMidnight) {
  // Years count from 1900 and months from 0, so this is 14 December 2026. A day above 12 shows
  // plainly whether day or month comes first.
  std::tm day{};
  day.tm_year = 126;
  day.tm_mon = 11;
  day.tm_mday = 14;
  const std::string date = GetParam().second;
  EXPECT_EQ(quorvix::FormatLogTime(day), date);
  // One second past midnight is enough to bring in the time; at 00:00:00 the stamp is the date
  // alone.
  day.tm_sec = 1;
  EXPECT_EQ(quorvix::FormatLogTime(day), date + " 00:00:01");
  // A process that set another locale for itself (as the window's toolkit does) stamps alike.
  const quorvix::test::ScopedLocale other(GetParam().first == std::string("C.UTF-8") ? "es_CO.UTF-8" : "C.UTF-8");
  EXPECT_EQ(quorvix::FormatLogTime(day), date + " 00:00:01");
}

// GoogleTest allows just letters, digits and underscores in these names, so the locale names
// cannot serve. Another locale needs a name of its own here, since any index but 0 gives es_CO.
INSTANTIATE_TEST_SUITE_P(Locales, RunLogTimestamp,
                         ::testing::Values(std::pair{"C.UTF-8", "12/14/26"}, std::pair{"es_CO.UTF-8", "14/12/26"}),
                         [](const auto& test) { return test.index == 0 ? std::string("C") : std::string("es_CO"); });

}  // namespace

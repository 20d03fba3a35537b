/*
 * Runs a real TFrmWizard on a recording view and a sandbox database, so that tests click and type
 * as the window would. The constructor builds a private folder with settings and a log path, and
 * the destructor removes it. Connect, Choose and RunImport go in that order, as each acts on the
 * page the one before it leaves open. The log readers work on the files in that folder and strip
 * the time stamps.
 */
#include "WizardHarness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "db/DBManagerClass.h"

namespace fs = std::filesystem;

namespace quorvix::test {

namespace {

// The place of the row with that id in the list the chooser shows.
template <class Row>
int RowWithId(const std::vector<Row>& rows, int id) {
  const int index = RowIndexOf(rows, id);
  // A missing id fails the test without stopping it, and the negative index still goes to the
  // caller.
  if (index < 0) ADD_FAILURE() << "no row with id " << id;
  return index;
}

}  // namespace

WizardHarness::WizardHarness() {
  static int counter = 0;
  // The process id separates test programs running side by side, the counter the harnesses of one
  // program.
  root_ = fs::temp_directory_path() / ("quorvix_wizard_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  fs::remove_all(root_);
  logFolder_ = root_ / "logs";
  fs::create_directories(root_ / "etc");
  std::ofstream(root_ / "etc" / "vskSettings.ini")
      << "[Path]\nLogs=" << logFolder_.string() << "\n[ODBC]\nSQL=PostgreSQL Unicode\n"
      << "ORACLE=PostgreSQL Unicode\n";
  // The manager is shared by the whole process, so it is released before this wizard starts.
  TDBManager::Release();
  wizard_ = std::make_unique<TFrmWizard>(view_, TWizardEnvironment{root_ / "etc", root_ / "bin"});
  view_.Attach(*wizard_);
  wizard_->FormCreate();
}

WizardHarness::~WizardHarness() {
  // The wizard goes before the manager it connects through and the folder its log is in.
  wizard_.reset();
  TDBManager::Release();
  fs::remove_all(root_);
}

void WizardHarness::CutConnectionsOnceStored(int stored) {
  view_.onYield = [this, stored] {
    if (wizard_->Summary().stored >= stored) {
      // Excluding pg_backend_pid() spares db_'s own session, which the tests still query
      // afterwards.
      db_.Execute(
          "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
          "WHERE datname = current_database() AND pid <> pg_backend_pid()");
      // Without this, later yields would cut the connections again, as the stored count stays at
      // the limit.
      view_.onYield = nullptr;
    }
  };
}

void WizardHarness::UseConnections(int count) {
  std::ofstream(root_ / "etc" / "vskSettings.ini", std::ios::app) << "[Importacion]\nConexiones=" << count << "\n";
}

std::string WizardHarness::WorkbookPath(const std::string& name) {
  return (fs::path(QUORVIX_WIZARD_WORKBOOKS) / name).string();
}

void WizardHarness::Connect(const std::string& engine, const std::string& workbook, int port) {
  auto s = db_.Settings();
  if (port != 0) s.port = std::to_string(port);
  wizard_->HandleEvent([&] { wizard_->BtNextClick(); });
  view_.ChooseEngine(engine);
  // The spaces around the user check that the wizard trims it.
  view_.Type(Control::dxEditUserName, " " + s.user + " ");
  view_.Type(Control::dxEditPassword, s.password);
  if (engine == "SQL") {
    view_.Type(Control::dxEditServer, s.host + "," + s.port);
    view_.Type(Control::dxEditDataBase, db_.Name());
  } else {
    view_.Type(Control::dxEditServer, s.host + ":" + s.port + ":" + db_.Name());
  }
  view_.Type(Control::btEditFileName, WorkbookPath(workbook));
  wizard_->HandleEvent([&] { wizard_->BtNextClick(); });
  // A failed ASSERT returns from Connect only; the calling test goes on.
  ASSERT_EQ(wizard_->PageIndex(), 2) << (view_.errors.empty() ? "" : view_.errors.back());
}

void WizardHarness::Choose(int projectId, int categoryId) {
  wizard_->HandleEvent([&] { wizard_->ChooseProject(RowWithId(wizard_->ProjectRows(), projectId)); });
  if (categoryId < 0) return;
  wizard_->HandleEvent([&] { wizard_->ChooseCategory(RowWithId(wizard_->CategoryRows(), categoryId)); });
}

void WizardHarness::RunImport(bool loadAnother) {
  // The answer is queued first because the question comes up during the click.
  view_.answers.push_back(loadAnother);
  ClickNext();
}

void WizardHarness::ClickNext() {
  wizard_->HandleEvent([&] { wizard_->BtNextClick(); });
}

std::vector<std::string> WizardHarness::CloseAndReadLog() {
  wizard_->HandleEvent([&] { wizard_->BtFinalizeClick(); });
  return ReadLog();
}

std::vector<std::string> WizardHarness::ReadLog() const { return ReadLog(logFolder_ / "Quorvix.log"); }

std::vector<std::filesystem::path> WizardHarness::EarlierLogs() const {
  std::vector<std::filesystem::path> logs;
  for (const auto& entry : std::filesystem::directory_iterator(logFolder_)) {
    const std::string name = entry.path().filename().string();
    // The running Quorvix.log has no dash after its name, so it is left out.
    if (name.starts_with("Quorvix-2") && name.ends_with(".log") && name.size() > 20) logs.push_back(entry.path());
  }
  std::sort(logs.begin(), logs.end());
  return logs;
}

std::string WizardHarness::ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> WizardHarness::ReadLog(const std::filesystem::path& file) {
  std::vector<std::string> messages;
  const std::string content = ReadFile(file);
  std::size_t start = 0;
  while (start < content.size()) {
    auto end = content.find("\r\n", start);
    // A last line without its line end runs to the end of the file.
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    auto stamp = line.find("]  -   ");
    // The separator is seven characters long, so the message starts just after it; a line without
    // one is kept whole.
    messages.push_back(stamp == std::string::npos ? line : line.substr(stamp + 7));
    start = end + 2;
  }
  return messages;
}

}  // namespace quorvix::test

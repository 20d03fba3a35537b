#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/FrmFirstStep.h"
#include "support/RecordingView.h"
#include "support/Sandbox.h"

namespace quorvix {

inline void PrintTo(const TAddition& addition, std::ostream* out) {
  *out << addition.kind << ": " << addition.name << " (" << addition.record << ")";
}

}  // namespace quorvix

namespace quorvix::test {

// A wizard on a recording view, with its own settings folder (run log folder, and the
// PostgreSQL driver for both engines) and its own sandbox database.
class WizardHarness {
public:
  WizardHarness();
  ~WizardHarness();

  TFrmWizard& Wizard() { return *wizard_; }
  RecordingView& View() { return view_; }
  FreshDatabase& Db() { return db_; }
  const std::filesystem::path& LogFolder() const { return logFolder_; }
  // The folder of the wizard's vskSettings.ini, read again by every run.
  std::filesystem::path SettingsFolder() const { return root_ / "etc"; }

  // The connections the next runs store their rows on (Conexiones in the settings).
  void UseConnections(int count);
  // The run's connections are cut by the server at the first yield once this many rows
  // are stored, as a lost network would cut them.
  void CutConnectionsOnceStored(int stored);
  // Page one to page three: engine, the sandbox's login and the workbook, then Next.
  // port: another loopback port that leads to the sandbox (a RoundTripCounter's).
  void Connect(const std::string& engine, const std::string& workbook = "full.xlsx", int port = 0);
  // Chooses a project and a category on page three by their ids (no category when < 0).
  void Choose(int projectId, int categoryId);
  // Next on page three with the answer for the closing question.
  void RunImport(bool loadAnother = false);
  // Next on page three through the toolkit's error handling, as the window calls it.
  void ClickNext();

  // Closes the window (which closes the log) and returns the log's messages, without
  // their time stamps.
  std::vector<std::string> CloseAndReadLog();
  // The log's messages as they stand on disk, the window still open; a line cut short
  // comes out as it is.
  std::vector<std::string> ReadLog() const;
  // The same of a log the history keeps, by its path.
  static std::vector<std::string> ReadLog(const std::filesystem::path& file);
  // The logs the history keeps (Quorvix-<start>.log), oldest first.
  std::vector<std::filesystem::path> EarlierLogs() const;

  static std::string WorkbookPath(const std::string& name);
  // A file's bytes; empty when it cannot be read.
  static std::string ReadFile(const std::filesystem::path& file);

private:
  FreshDatabase db_;
  std::filesystem::path root_;
  std::filesystem::path logFolder_;
  RecordingView view_;
  std::unique_ptr<TFrmWizard> wizard_;
};

}  // namespace quorvix::test

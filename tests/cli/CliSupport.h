#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ProcessRun.h"

namespace quorvix::test {

class FreshDatabase;
struct SandboxSettings;

// quorvix-import run as a child process, with standard input not a terminal.
ProcessResult RunImportTool(const std::vector<std::string>& arguments, const ProcessOptions& options = {});

// Options that give the child the password in QUORVIX_TEST_PASSWORD.
ProcessOptions WithPassword(const std::string& password);

std::string CliWorkbook(const std::string& name);
std::string WizardWorkbook(const std::string& name);
std::string SampleWorkbook();

// A folder of the test's own, removed afterwards, with a settings file that sends the run
// log to Logs() and names the PostgreSQL driver for both engines.
class ToolFolder {
public:
  ToolFolder();
  ~ToolFolder();
  ToolFolder(const ToolFolder&) = delete;
  ToolFolder& operator=(const ToolFolder&) = delete;

  const std::filesystem::path& Path() const { return root_; }
  std::filesystem::path Settings() const { return root_ / "etc"; }
  std::filesystem::path Logs() const { return root_ / "logs"; }
  // Writes a file in the folder and returns its path.
  std::string WriteFile(const std::string& name, const std::string& content) const;

private:
  std::filesystem::path root_;
};

// The run log's messages without their time stamps.
std::vector<std::string> ReadRunLog(const std::filesystem::path& file);

// Page two's options reaching the test's database on the sandbox, through either form of
// the connection string; the password comes from the environment variable
// QUORVIX_TEST_PASSWORD.
std::vector<std::string> ConnectionArguments(const ToolFolder& folder, const FreshDatabase& db,
                                             const std::string& engine = "SQL");
// The same for a database of the server the settings name.
std::vector<std::string> ConnectionArguments(const ToolFolder& folder, const SandboxSettings& server,
                                             const std::string& database, const std::string& engine = "SQL");

// A file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

// The lines of a text.
std::vector<std::string> Lines(const std::string& text);

// The closing summary's figure for a label, as printed; "(no line LABEL)" without one.
std::string SummaryFigure(const std::string& out, const std::string& label);

}  // namespace quorvix::test

#include "CliSupport.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "support/Sandbox.h"

namespace fs = std::filesystem;

namespace quorvix::test {

ProcessResult RunImportTool(const std::vector<std::string>& arguments, const ProcessOptions& options) {
  return RunProcess(QUORVIX_IMPORT_EXE, arguments, options);
}

ProcessOptions WithPassword(const std::string& password) {
  ProcessOptions options;
  options.environment["QUORVIX_TEST_PASSWORD"] = password;
  return options;
}

std::string CliWorkbook(const std::string& name) { return (fs::path(QUORVIX_CLI_WORKBOOKS) / name).string(); }
std::string WizardWorkbook(const std::string& name) { return (fs::path(QUORVIX_WIZARD_WORKBOOKS) / name).string(); }
std::string SampleWorkbook() { return QUORVIX_SAMPLE_WORKBOOK; }

ToolFolder::ToolFolder() {
  static int counter = 0;
  root_ = fs::temp_directory_path() / ("quorvix_cli_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  fs::remove_all(root_);
  fs::create_directories(Settings());
  std::ofstream(Settings() / "vskSettings.ini")
      << "[Path]\nLogs=" << Logs().string() << "\n[ODBC]\nSQL=PostgreSQL Unicode\nORACLE=PostgreSQL Unicode\n";
}

ToolFolder::~ToolFolder() { fs::remove_all(root_); }

std::string ToolFolder::WriteFile(const std::string& name, const std::string& content) const {
  const fs::path path = root_ / name;
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

std::vector<std::string> ReadRunLog(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> messages;
  for (std::string line : Lines(text.str())) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto stamp = line.find("]  -   ");
    messages.push_back(stamp == std::string::npos ? line : line.substr(stamp + 7));
  }
  return messages;
}

std::vector<std::string> ConnectionArguments(const ToolFolder& folder, const FreshDatabase& db,
                                             const std::string& engine) {
  return ConnectionArguments(folder, db.Settings(), db.Name(), engine);
}

std::vector<std::string> ConnectionArguments(const ToolFolder& folder, const SandboxSettings& s,
                                             const std::string& database, const std::string& engine) {
  std::vector<std::string> args{"--settings-dir", folder.Settings().string(), "--engine", engine, "--user", s.user,
                                "--password-env", "QUORVIX_TEST_PASSWORD"};
  if (engine == "SQL") {
    args.insert(args.end(), {"--server", s.host + "," + s.port, "--database", database});
  } else {
    args.insert(args.end(), {"--server", s.host + ":" + s.port + ":" + database});
  }
  return args;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string SummaryFigure(const std::string& out, const std::string& label) {
  const auto lines = Lines(out);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("  " + label, 0) != 0) continue;
    auto value = line.find_first_not_of(' ', 2 + label.size());
    if (value != std::string::npos) return line.substr(value);
    // A figure too wide to share the label's line is on the next one.
    if (i + 1 == lines.size()) return "";
    value = lines[i + 1].find_first_not_of(' ');
    return value == std::string::npos ? "" : lines[i + 1].substr(value);
  }
  return "(no line " + label + ")";
}

}  // namespace quorvix::test

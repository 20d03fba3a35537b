#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/WizardView.h"
#include "db/Connection.h"
#include "import/RowTransaction.h"

namespace quorvix {

// The connections an import may store its rows on: 1, or 2 (the default), from the
// command line's choice, else Conexiones in [Importacion] of the settings. A bad setting
// raises SettingsError naming the file, the section and the key.
inline constexpr int MaxImportConnections = 2;
int ConnectionsForImport(const std::filesystem::path& settingsFolder, std::optional<int> option);

// An import on two connections. The CMDB's id counters are held by a row's transaction
// until its COMMIT, so no two rows' stores can overlap; what can is one row's COMMIT,
// travelling on its connection, and the next row, read and stored up to its own COMMIT
// on the other connection, its store waiting in the database for that COMMIT. At most
// one row is in flight, and the next row's COMMIT waits until it has ended, so rows end
// in sheet order. A row in flight whose COMMIT fails is undone whole: the caller makes it
// again without overlap, and the rows after it with it.
class TRowsInFlight {
public:
  // A row whose COMMIT is in flight, with what is needed to finish it or make it again.
  struct Row {
    int sheetRow = 0;
    std::string name;
    int itemId = 0;
    std::unique_ptr<TRowTransaction> transaction;
    std::vector<std::function<void()>> held;  // its log and report lines so far
    TImportSummary summaryBefore;             // the run's counts before it
    int attemptedBefore = 0;
    std::shared_ptr<TDBConnection> connection;
    // Once settled: the error of its COMMIT, if any, and whether it is to be made again
    // (the writes that went with the COMMIT failed; nothing of the row is left).
    std::exception_ptr error;
    bool madeAgain = false;
  };

  // Opens the second connection, like the current one, when count asks for two. Returns
  // the reason it could not be had, if so: the run goes on with the one it has.
  std::optional<std::string> Open(int count, const std::string& connectionString, const std::string& engine);
  bool Used() const { return second_ != nullptr; }
  bool Flying() const { return row_.has_value(); }
  // The connection the row in flight does not use.
  std::shared_ptr<TDBConnection> Other() const;
  // Whether the row may be left in flight: two connections, no COMMIT failed in flight
  // yet, and writes that go with the COMMIT.
  bool MayFly(const TRowTransaction& transaction) const;
  void Launch(Row row);
  // Waits for the row in flight to end; hands it back.
  Row Settle();
  // The first connection current again, the second closed. The row in flight, if any, is
  // settled first (Settle) by the caller.
  void Close();

private:
  std::shared_ptr<TDBConnection> first_;
  std::shared_ptr<TDBConnection> second_;
  std::optional<Row> row_;
  std::future<std::exception_ptr> commit_;
  bool failed_ = false;
};

}  // namespace quorvix

/*
 * Builds the login's connection string, words its failures and runs a login on a thread of its
 * own. ConnectManager blocks its caller, while TLoginAttempt lets the caller poll with WaitFor and
 * then either Take the connection or Abandon it. Both sides share a State whose flags are set
 * under its mutex. Whichever comes second, the end of the login or Abandon, closes the unwanted
 * connection.
 */
#include "app/Login.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "app/ConnectionFailure.h"
#include "db/Dialect.h"

namespace quorvix {

std::string LoginConnectionString(const std::string& engine, const std::string& user, const std::string& password,
                                  const std::string& server, const std::string& database) {
  return EntriesConnectString(EngineKindOf(engine), user, password, server, database);
}

DatabaseError LoginFailure(const DatabaseError& error, const std::string& server, int timeoutSeconds,
                           std::chrono::duration<double> waited) {
  // The original error's records are carried over, so only the text changes.
  return DatabaseError(ConnectionFailureText(server, timeoutSeconds, error, waited), error.Records());
}

void ConnectManager(TDBManager& manager, const std::string& connectionString, const std::string& engine,
                    const std::string& server) {
  const auto started = std::chrono::steady_clock::now();
  try {
    manager.Connect(connectionString, engine);
  } catch (const DatabaseError& error) {
    // The wait is measured here, after Connect has failed, so it covers the whole attempt.
    // Exceptions other than DatabaseError pass through unchanged.
    throw LoginFailure(error, server, manager.LoginTimeout(), std::chrono::steady_clock::now() - started);
  }
}

struct TLoginAttempt::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::shared_ptr<TDBConnection> connection;
  std::exception_ptr error;
  bool over = false;      // the login has ended, well or not
  bool released = false;  // the login's thread is done with the connection
  bool abandoned = false;
  bool taken = false;
};

TLoginAttempt::TLoginAttempt(std::shared_ptr<TDBConnection> connection) : state_(std::make_shared<State>()) {
  state_->connection = std::move(connection);
  // The thread holds the state, not this object: an abandoned login may outlive it by
  // as long as the server takes to answer, or the login timeout.
  thread_ = std::thread([state = state_] {
    std::exception_ptr error;
    try {
      state->connection->Open();
    } catch (...) {
      error = std::current_exception();
    }
    std::shared_ptr<TDBConnection> unwanted;
    {
      const std::lock_guard lock(state->mutex);
      state->error = error;
      state->over = true;
      // Moved out under the lock but closed after it, so a slow Close does not hold up callers
      // that need the mutex.
      if (state->abandoned) unwanted = std::move(state->connection);
    }
    state->changed.notify_all();
    if (unwanted) unwanted->Close();
    // This thread's reference is dropped before released is set, so WaitUntilReleased cannot
    // return while it is still held.
    unwanted.reset();
    {
      const std::lock_guard lock(state->mutex);
      state->released = true;
    }
    state->changed.notify_all();
  });
}

TLoginAttempt::~TLoginAttempt() {
  if (!state_->taken) Abandon();
  bool over = false;
  {
    const std::lock_guard lock(state_->mutex);
    over = state_->over;
  }
  if (over) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

bool TLoginAttempt::WaitFor(std::chrono::milliseconds time) const {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, time, [this] { return state_->over; });
}

std::shared_ptr<TDBConnection> TLoginAttempt::Take() {
  std::unique_lock lock(state_->mutex);
  // Checked before the wait, so an abandoned attempt throws at once instead of waiting for the
  // server.
  if (state_->abandoned) throw ProgrammingError("Se pidió la conexión de un inicio de sesión abandonado");
  state_->changed.wait(lock, [this] { return state_->over; });
  // Set before the rethrow, so a failed login also counts as taken and a later Abandon does
  // nothing.
  state_->taken = true;
  if (state_->error) std::rethrow_exception(state_->error);
  return std::move(state_->connection);
}

void TLoginAttempt::Abandon() {
  std::shared_ptr<TDBConnection> unwanted;
  {
    const std::lock_guard lock(state_->mutex);
    if (state_->abandoned || state_->taken) return;
    state_->abandoned = true;
    // A login already over left its connection here; otherwise its thread closes it.
    if (state_->over) unwanted = std::move(state_->connection);
  }
  if (unwanted) unwanted->Close();
}

void TLoginAttempt::WaitUntilReleased() const {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [this] { return state_->released; });
}

}  // namespace quorvix

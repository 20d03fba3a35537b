#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Tools/Errors.h"
#include "db/DBManagerClass.h"

namespace quorvix {

// The connection string page two's entries build for the engine: the SQL Server form for
// "SQL", the Oracle form (without a database) otherwise. Values holding the forms'
// separators are quoted, so that no entry can break the string or add settings to it;
// plain values come out exactly as typed.
std::string LoginConnectionString(const std::string& engine, const std::string& user, const std::string& password,
                                  const std::string& server, const std::string& database);

// Connects the manager with the string; a failed login raises DatabaseError with the
// text that names the server (ConnectionFailureText), never the password.
void ConnectManager(TDBManager& manager, const std::string& connectionString, const std::string& engine,
                    const std::string& server);

// What a failed login raises: the driver's error retold naming the server, after the
// time the login waited.
DatabaseError LoginFailure(const DatabaseError& error, const std::string& server, int timeoutSeconds,
                           std::chrono::duration<double> waited);

// The login of a connection on a thread of its own, so that whoever waits for it can go
// on handling events and walk away from a server that does not answer. Only that thread
// touches the connection until the login is over; then the connection is taken whole, or,
// when the attempt was abandoned, closed and handed to no one.
class TLoginAttempt {
public:
  // Starts the login (TDBConnection::Open) of a connection that nothing else uses.
  explicit TLoginAttempt(std::shared_ptr<TDBConnection> connection);
  // An attempt whose connection was not taken is abandoned.
  ~TLoginAttempt();
  TLoginAttempt(const TLoginAttempt&) = delete;
  TLoginAttempt& operator=(const TLoginAttempt&) = delete;

  // Waits at most the time given; true once the login is over.
  bool WaitFor(std::chrono::milliseconds time) const;
  // The opened connection, once the login is over; raises the login's error. An abandoned
  // attempt has none to give (ProgrammingError).
  std::shared_ptr<TDBConnection> Take();
  // Nobody waits for the login any more: a connection it opens is closed at once.
  void Abandon();
  // Waits until the login's thread has let go of the connection, closed if abandoned.
  void WaitUntilReleased() const;

private:
  struct State;
  std::shared_ptr<State> state_;
  // Joined when the login is over by the time the attempt ends, so that nothing of the
  // thread outlives it; left to finish alone when the attempt was walked away from.
  std::thread thread_;
};

}  // namespace quorvix

// What a failed login tells the user: our sentence naming the server, the driver's words
// on one line in brackets, and a plain sentence for a server that did not answer.
#include <gtest/gtest.h>

#include "app/ConnectionFailure.h"

namespace quorvix {
namespace {

TEST(ConnectionFailure, NamesTheServerAndKeepsTheDriversWordsOnOneLine) {
  const struct {
    const char* driver;
    const char* state;
    const char* shown;
    double waited = 0.1;
    int timeout = 15;
  } cases[] = {
      {"connection to server at \"h\", port 1 failed: Connection refused\n\tIs the server running on that host "
       "and accepting TCP/IP connections?\n",
       "08001",
       "No se pudo conectar con el servidor h,1 (connection to server at \"h\", port 1 failed: Connection refused "
       "Is the server running on that host and accepting TCP/IP connections?)"},
      {"FATAL:  password authentication failed for user \"q\".", "28P01",
       "No se pudo conectar con el servidor h,1 (FATAL: password authentication failed for user \"q\")"},
      {"", "08001", "No se pudo conectar con el servidor h,1"},
      // A timeout is known by the wait, in any language; the words alone say nothing.
      {"timeout expired\n", "08001",
       "El servidor h,1 no respondió en 15 segundos; compruebe el nombre y el puerto, y que el servidor esté en "
       "marcha",
       14.2},
      {"tiempo de espera agotado\n", "08001",
       "El servidor h,1 no respondió en 15 segundos; compruebe el nombre y el puerto, y que el servidor esté en "
       "marcha",
       15.0},
      {"timeout expired\n", "08001", "No se pudo conectar con el servidor h,1 (timeout expired)", 3.0},
      {"[FreeTDS][SQL Server]Login timeout expired", "HYT00",
       "El servidor h,1 no respondió en 15 segundos; compruebe el nombre y el puerto, y que el servidor esté en "
       "marcha"},
      {"timeout expired\n", "08001",
       "El servidor h,1 no respondió en 1 segundo; compruebe el nombre y el puerto, y que el servidor esté en marcha",
       1.0, 1},
  };
  for (const auto& c : cases) {
    const DatabaseError error(c.driver, {{c.state, 0, c.driver}});
    EXPECT_EQ(ConnectionFailureText("h,1", c.timeout, error, std::chrono::duration<double>(c.waited)), c.shown)
        << c.driver;
  }
}

}  // namespace
}  // namespace quorvix

#pragma once

#include <chrono>
#include <string>

#include "Tools/Errors.h"

namespace quorvix {

// What a failed login says: a sentence of ours naming the server, then the driver's own
// words in brackets, on one line and without their closing stop. A server that did not
// answer within the login timeout (the driver's timeout state, or an attempt that waited
// the whole timeout) is said to be so, with the seconds waited.
std::string ConnectionFailureText(const std::string& server, int timeoutSeconds, const DatabaseError& error,
                                  std::chrono::duration<double> waited);

}  // namespace quorvix

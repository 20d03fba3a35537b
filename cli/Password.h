#pragma once

#include <string>

#include "cli/CommandLine.h"

namespace quorvix::cli {

// The database password, never from the command line itself (the process list shows
// it): from the environment variable the options name, from the first line of the file
// they name, or typed at a prompt without echo when standard input is a terminal.
// Raises UsageError when none of these gives one.
std::string ReadPassword(const Options& options);

}  // namespace quorvix::cli

#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

namespace quorvix::cli {

// What quorvix-import prints on standard error when the parser refuses the command line,
// in place of the parser's English: one line with the program's prefix that names the
// option concerned, and where to read more. An unknown option comes with the known ones
// nearest to it. Values are never repeated: a password given by mistake may be one.
// The arguments are the command line's words after the program's name.
std::function<std::string(const CLI::App*, const CLI::Error&)> ParseFailureText(std::vector<std::string> arguments);

// A refusal of the command line in the same form, for the program's own checks.
std::string RefusalText(const std::string& reason);

}  // namespace quorvix::cli

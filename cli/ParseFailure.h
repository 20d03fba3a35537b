#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace quorvix::cli {

// What quorvix-import prints on standard error when the parser refuses the command line,
// in place of the parser's English: one line with the program's prefix that names the
// option concerned, and where to read more. An unknown option comes with the known ones
// nearest to it. Values are never repeated: a password given by mistake may be one.
std::string ParseFailureText(const CLI::App* app, const CLI::Error& error);

// A refusal of the command line in the same form, for the program's own checks.
std::string RefusalText(const std::string& reason);

}  // namespace quorvix::cli

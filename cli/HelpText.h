#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/CommandLine.h"

namespace quorvix::cli {

// --help fits a terminal of this many columns.
inline constexpr std::size_t HelpColumns = 80;

// The program's description, above the options.
std::string HelpDescription();

// Gives the help its Spanish labels, its footer (the password, the run history, examples
// and the exit statuses) and option descriptions wrapped to HelpColumns.
void DressHelp(CLI::App& app);

// How an operation is called, for a command line that lacks what it needs.
std::string UsageLine(Mode mode);

}  // namespace quorvix::cli

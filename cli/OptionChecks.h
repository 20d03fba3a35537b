#pragma once

#include <CLI/CLI.hpp>

namespace quorvix::cli {

// Checks of option values with Spanish answers; the parser puts the option's name before
// them ("--engine: ...").

// SQL or ORACLE, as the engine pick list offers them.
CLI::Validator EngineName();
// A file that exists (a folder is not one).
CLI::Validator ExistingFileNamed();
// A folder that exists.
CLI::Validator ExistingFolder();
// DMA, MDA or AMD, in any letter case: the order of a date written as text.
CLI::Validator DateOrderName();
// A whole number of seconds, more than zero.
CLI::Validator WholeSeconds();
// 1 or 2: the connections an import may store its rows on.
CLI::Validator ConnectionCount();

}  // namespace quorvix::cli

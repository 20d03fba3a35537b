#pragma once

#include <optional>
#include <string>

#include "cli/CommandLine.h"

namespace quorvix::cli {

// The files an operation writes (--template's workbook; an import's --report and
// --rejected), checked before anything connects. The refusal, one sentence that starts
// with the option's name, for the first of: an output that is the workbook being imported
// (also through a link or another spelling of its path), two outputs naming one file, a
// file that is there without --overwrite, a folder, and a name where no file can be made
// (a folder that is not there or cannot be written, /proc); none when every output can
// be written.
std::optional<std::string> OutputRefused(const Options& options);

}  // namespace quorvix::cli

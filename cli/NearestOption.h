#pragma once

#include <string>
#include <vector>

namespace quorvix::cli {

// The known options an unknown one was probably meant to be ("--sever": "--server"): those
// closest to it by edit distance, when close enough for a typing slip; otherwise those it
// begins ("--pass": "--password-env", "--password-file"). Dashes are compared apart, so
// "-server" finds "--server". Empty when nothing is near.
std::vector<std::string> NearestOptions(const std::string& unknown, const std::vector<std::string>& known);

}  // namespace quorvix::cli

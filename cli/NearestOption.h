#pragma once

#include <string>
#include <vector>

namespace quorvix::cli {

// The known options an unknown one was probably meant to be: the one it names in other
// letter case or with other dashes ("--Quiet", "-server", "-Q"); else those it begins
// ("--ser": "--server", "-u": "--user", "--pass": "--password-env", "--password-file");
// else those closest to it by edit distance, when close enough for a typing slip
// ("--sever": "--server"). Empty when nothing is near.
std::vector<std::string> NearestOptions(const std::string& unknown, const std::vector<std::string>& known);

}  // namespace quorvix::cli

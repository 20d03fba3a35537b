#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quorvix {

// Why no file can be written at path, found without creating one or changing one that is
// there: the system's reason ("Es un directorio", "No existe el fichero o el
// directorio"); none when one can.
std::optional<std::string> WhyNotWritable(const std::filesystem::path& path);

// Whether two names reach the same file: one file on disk (through a link, another
// spelling of its path or a hard link), or, for a file not there yet, the same place.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace quorvix

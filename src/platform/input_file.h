// Opening a file the player names on the command line (a script, a draws file), with a short
// reason when it cannot be read.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace snapsum {

// Opens `path` into `file`. Returns "" or why it cannot be read, in a few words: "is a
// directory", "cannot open: No such file or directory".
std::string OpenInputFile(const std::filesystem::path& path, std::ifstream& file);

}  // namespace snapsum

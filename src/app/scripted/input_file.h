// Opening a file the player names on the command line (a script, a draws file), with a short
// reason when it cannot be read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace snapsum {

// Opens `path` into `file`. Returns "" or why it cannot be read, in a few words: "is a
// directory", "cannot open: No such file or directory".
std::string OpenInputFile(const std::filesystem::path& path, std::ifstream& file);

// The draws of a draws file; on failure `error` says why: "is a directory", "cannot open: ...",
// or the bad token.
std::optional<std::vector<std::int32_t>> ReadDrawsFile(const std::filesystem::path& path,
                                                       std::string& error);

}  // namespace snapsum

/*
 * Opens a file in binary and turns a failure into a short reason, which the draws reader passes on
 * before any parsing.
 */
#include "app/scripted/input_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "services/random.h"

namespace snapsum {

std::string OpenInputFile(const std::filesystem::path& path, std::ifstream& file) {
    // A directory opens like a file and then reads as empty.
    std::error_code code;
    // With `code` given this does not throw; a missing path is simply no directory and fails at
    // the open below.
    if (std::filesystem::is_directory(path, code)) {
        return "is a directory";
    }
    // Cleared so that the reason reported is not one left by an earlier call.
    errno = 0;
    file.open(path, std::ios::binary);
    if (!file) {
        return std::string("cannot open: ") + std::strerror(errno);
    }
    return {};
}

std::optional<std::vector<std::int32_t>> ReadDrawsFile(const std::filesystem::path& path,
                                                       std::string& error) {
    std::ifstream file;
    error = OpenInputFile(path, file);
    if (!error.empty()) {
        return std::nullopt;
    }
    return ReadDraws(file, error);
}

}  // namespace snapsum

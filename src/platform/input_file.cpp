#include "platform/input_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace snapsum {

std::string OpenInputFile(const std::filesystem::path& path, std::ifstream& file) {
    // A directory opens like a file and then reads as empty.
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        return "is a directory";
    }
    errno = 0;
    file.open(path, std::ios::binary);
    if (!file) {
        return std::string("cannot open: ") + std::strerror(errno);
    }
    return {};
}

}  // namespace snapsum

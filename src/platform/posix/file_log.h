// The game's log kept in a file of its own (on the desktop in the state directory), small
// however long and often the game runs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/posix/unique_fd.h"
#include "scene/services.h"

namespace snapsum {

// One line per entry, after the local time it was written, appended to `file`. Once the file
// has reached `limit` bytes it becomes FILE.1 (replacing the one before) and a new file is begun,
// so the two never hold much more than twice the limit. Copies of the game may share the file.
// Never throws.
class FileLog final : public Log {
public:
    static constexpr std::uintmax_t kDefaultLimit = 256 * 1024;

    // Creates the file's directory. A file that cannot be opened, something in its place that is
    // not a regular file (a link is never followed, a FIFO never waited at), and the first entry
    // that cannot be written, are each one line to `diagnostics`; the log then keeps nothing.
    FileLog(std::filesystem::path file, Diagnostics& diagnostics,
            std::uintmax_t limit = kDefaultLimit);

    void Info(std::string_view line) override;

    // Whether entries are being kept.
    bool Open() const { return fd_.Valid(); }

private:
    // The file, or nothing after one line saying why.
    UniqueFd OpenFile();
    void RotateWhenFull();
    void Fail(const std::string& what, int error);
    void Refuse(mode_t mode);

    std::filesystem::path file_;
    Diagnostics& diagnostics_;
    std::uintmax_t limit_;
    UniqueFd fd_;
};

}  // namespace snapsum

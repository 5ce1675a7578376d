/*
 * Puts the new contents in a sibling temporary file and renames that into place, so the target
 * keeps its old contents until the rename. Flushing to disk adds two steps around it: the file's
 * data before the rename, the directory after.
 */
#include "platform/posix/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix/unique_fd.h"

namespace snapsum {

namespace {

// One write may take fewer bytes than asked: after 4096 of 10000, the view shrinks to the last
// 5904 and the loop goes on. A call interrupted by a signal is repeated.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote < 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

}  // namespace

std::optional<ReplaceFailure> ReplaceFile(const std::filesystem::path& file, std::string_view text,
                                          Flush flush) {
    const std::filesystem::path temporary = file.string() + ".tmp";
    const auto fail = [&temporary](std::string what) {
        // Read before the unlink, which may overwrite errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        return ReplaceFailure{std::move(what), error};
    };
    // Unlinking a link removes the link, and the file is then made new, never opened through a
    // link that was put back meanwhile (O_EXCL with O_NOFOLLOW), nor waiting at a FIFO.
    ::unlink(temporary.c_str());
    UniqueFd fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.Valid()) {
        return ReplaceFailure{"cannot create " + temporary.string(), errno};
    }
    if (!WriteAll(fd.Get(), text)) {
        return fail("cannot write " + temporary.string());
    }
    if (flush == Flush::toDisk && ::fsync(fd.Get()) != 0) {
        return fail("cannot flush " + temporary.string());
    }
    // Closed here because the destructor drops the result, and a write error may surface only at
    // close.
    if (!fd.Close()) {
        return fail("cannot close " + temporary.string());
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        return fail("cannot replace the file");
    }
    // The new name is an entry in the directory, so that is flushed too. A failure here is
    // returned although the file already holds the new text.
    if (flush == Flush::toDisk) {
        const std::filesystem::path dir = file.parent_path();
        const UniqueFd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dirFd.Valid() || ::fsync(dirFd.Get()) != 0) {
            return ReplaceFailure{"written, but cannot flush the directory " + dir.string(), errno};
        }
    }
    return std::nullopt;
}

}  // namespace snapsum

#include "platform/posix/file_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>
#include <utility>

#include "scene/printable.h"

namespace snapsum {

namespace {

std::string LocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = {};
    if (::localtime_r(&now, &local) == nullptr ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
        return "-";
    }
    return text;
}

// What a file of this mode is, for a line saying it is not a regular file.
const char* KindOf(mode_t mode) {
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "a device";
}

}  // namespace

FileLog::FileLog(std::filesystem::path file, Diagnostics& diagnostics, std::uintmax_t limit)
    : file_(std::move(file)), diagnostics_(diagnostics), limit_(limit) {
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error) {
        Fail("cannot make the log's directory " + file_.parent_path().string(), error.value());
        return;
    }
    fd_ = OpenFile();
    if (fd_.Valid()) {
        RotateWhenFull();
    }
}

// Never through a link, and never waiting at a FIFO for a reader: whatever is in the file's place
// that is not a regular file is refused.
UniqueFd FileLog::OpenFile() {
    UniqueFd fd(::open(file_.c_str(),
                       O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    struct stat info {};
    if (!fd.Valid()) {
        const int error = errno;
        if (::lstat(file_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            Refuse(info.st_mode);
        } else {
            Fail("cannot open the log file " + file_.string(), error);
        }
        return {};
    }
    if (::fstat(fd.Get(), &info) != 0) {
        Fail("cannot examine the log file " + file_.string(), errno);
        return {};
    }
    if (!S_ISREG(info.st_mode)) {
        Refuse(info.st_mode);
        return {};
    }
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        Fail("cannot open the log file " + file_.string(), errno);
        return {};
    }
    return fd;
}

void FileLog::Refuse(mode_t mode) {
    diagnostics_.Report("the log file " + Printable(file_.string(), 2 * kShownInput) + " is " +
                        KindOf(mode) + ", not a regular file; the game's log is not kept");
    fd_.Close();
}

void FileLog::Fail(const std::string& what, int error) {
    diagnostics_.Report(Printable(what, 2 * kShownInput) + ": " +
                        std::error_code(error, std::generic_category()).message() +
                        "; the game's log is not kept");
    fd_.Close();
}

void FileLog::RotateWhenFull() {
    struct stat written {};
    if (::fstat(fd_.Get(), &written) != 0 || !S_ISREG(written.st_mode) ||
        static_cast<std::uintmax_t>(written.st_size) < limit_) {
        return;
    }
    // Another copy of the game may have moved the file already: then only the new one is opened.
    struct stat named {};
    const bool stillNamed = ::lstat(file_.c_str(), &named) == 0 && named.st_dev == written.st_dev &&
                            named.st_ino == written.st_ino;
    if (stillNamed) {
        std::filesystem::path older = file_;
        older += ".1";
        if (::rename(file_.c_str(), older.c_str()) != 0) {
            // A directory we cannot rename in: the file begins anew instead.
            if (::ftruncate(fd_.Get(), 0) != 0) {
                Fail("cannot keep the log file " + file_.string() + " small", errno);
            }
            return;
        }
    }
    fd_ = OpenFile();
}

void FileLog::Info(std::string_view line) {
    if (!fd_.Valid()) {
        return;
    }
    RotateWhenFull();
    const std::string entry = LocalTime() + " " + std::string(line) + "\n";
    // O_APPEND puts each entry whole at the end, between the entries of other copies.
    std::size_t done = 0;
    while (fd_.Valid() && done < entry.size()) {
        const ssize_t wrote = ::write(fd_.Get(), entry.data() + done, entry.size() - done);
        if (wrote > 0) {
            done += static_cast<std::size_t>(wrote);
        } else if (wrote == 0 || errno != EINTR) {
            Fail("cannot write the log file " + file_.string(), wrote == 0 ? EIO : errno);
        }
    }
}

}  // namespace snapsum

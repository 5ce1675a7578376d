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
    if (!fd_.Valid()) {
        Fail("cannot open the log file " + file_.string(), errno);
        return;
    }
    RotateWhenFull();
}

UniqueFd FileLog::OpenFile() {
    return UniqueFd(::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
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
    const bool stillNamed = ::stat(file_.c_str(), &named) == 0 && named.st_dev == written.st_dev &&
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
    UniqueFd fresh = OpenFile();
    if (!fresh.Valid()) {
        Fail("cannot open the log file " + file_.string(), errno);
        return;
    }
    fd_ = std::move(fresh);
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

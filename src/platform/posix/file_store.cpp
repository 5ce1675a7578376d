#include "platform/posix/file_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/posix/replace_file.h"
#include "platform/posix/unique_fd.h"
#include "scene/printable.h"
#include "scene/utf8.h"

namespace snapsum {

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Far more than the game will ever store; a bigger file is not ours.
constexpr std::intmax_t kMaxFileBytes = 1 << 20;

std::string ErrorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// The key in quotes for a diagnostic line, escaping whatever could break the line.
std::string Quoted(std::string_view key) {
    const bool usable = ProblemWithStoreKey(key).empty();
    std::string out = "\"";
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = byte >= 0x20 && byte != 0x7F && (usable || byte < 0x80);
        if (plain && c != '"' && c != '\\') {
            out += c;
        } else {
            AppendEscapedByte(out, c);
        }
    }
    return out + "\"";
}

// An exclusive advisory lock on a file, held for the object's lifetime. A link in the lock's
// place is not followed: no file elsewhere is created or locked through it.
class FileLock {
public:
    explicit FileLock(const fs::path& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644)) {
        if (!fd_.Valid()) {
            error_ = errno;
            return;
        }
        while (::flock(fd_.Get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                error_ = errno;
                return;
            }
        }
        held_ = true;
    }
    bool Held() const { return held_; }
    int Error() const { return error_; }

private:
    UniqueFd fd_;
    bool held_ = false;
    int error_ = 0;
};

struct ReadOutcome {
    // Unreadable: the file is there but its bytes cannot be had, so nothing says it is not a
    // good store. Bad: its bytes are not a store.
    enum class Kind { Missing, Read, Unreadable, Bad };
    Kind kind = Kind::Missing;
    FileStore::Values values;
    std::string problem;  // what is wrong, e.g. "is not JSON (syntax error at byte 3)"
};

ReadOutcome Bad(std::string problem) {
    return {ReadOutcome::Kind::Bad, {}, std::move(problem)};
}

ReadOutcome Unreadable(std::string problem) {
    return {ReadOutcome::Kind::Unreadable, {}, std::move(problem)};
}

// A value of the file as the game's rule for stored values takes it.
StoredValue FromJson(const Json& value) {
    if (value.is_number_unsigned()) {
        // Above int64's range is as far outside the game's as int64's largest.
        const auto wide = value.get<std::uint64_t>();
        constexpr auto kInt64Max =
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return StoredValue::Whole(static_cast<std::int64_t>(std::min(wide, kInt64Max)));
    }
    if (value.is_number_integer()) {
        return StoredValue::Whole(value.get<std::int64_t>());
    }
    if (value.is_number_float()) {
        return StoredValue::Floating(value.get<double>());
    }
    return StoredValue::Of(value.type_name());
}

ReadOutcome ReadStoreFile(const fs::path& file) {
    // Non-blocking, so that a FIFO in the file's place cannot stop the game at the open.
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return {};
        }
        return Unreadable("cannot be opened (" + ErrorText(errno) + ")");
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        return Unreadable("cannot be examined (" + ErrorText(errno) + ")");
    }
    if (!S_ISREG(info.st_mode)) {
        return Unreadable("is not a regular file");
    }
    if (info.st_size > kMaxFileBytes) {
        return Bad("is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return Unreadable("cannot be read (" + ErrorText(errno) + ")");
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > static_cast<std::size_t>(kMaxFileBytes)) {
            return Bad("is larger than " + std::to_string(kMaxFileBytes) + " bytes");
        }
    }
    std::string problem;
    auto values = ParseStoreText(text, problem);
    if (!values) {
        return Bad(std::move(problem));
    }
    return {ReadOutcome::Kind::Read, std::move(*values), {}};
}

// Renames without ever replacing an existing file; errno is set on failure.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the flag: we hold the store lock, so check, then rename.
    if (::access(to.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Where a name the store sets a file aside under stands among them: its time stamp, then which
// attempt within that second it was (".corrupt-20240101-120000", then "-2" up to "-1000");
// nothing for a name of any other form, which the store never made.
std::optional<std::pair<std::string, int>> SetAsideOrder(std::string_view name,
                                                         std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::string_view rest = name.substr(prefix.size());
    constexpr std::string_view kStampShape = "dddddddd-dddddd";
    if (rest.size() < kStampShape.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kStampShape.size(); ++i) {
        const bool digit = rest[i] >= '0' && rest[i] <= '9';
        if (kStampShape[i] == 'd' ? !digit : rest[i] != '-') {
            return std::nullopt;
        }
    }
    const std::string_view attempt = rest.substr(kStampShape.size());
    if (attempt.empty()) {
        return std::pair{std::string(rest), 1};
    }
    if (attempt.size() < 2 || attempt.size() > 5 || attempt[0] != '-' || attempt[1] == '0' ||
        !std::all_of(attempt.begin() + 1, attempt.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::pair{std::string(rest.substr(0, kStampShape.size())),
                     std::stoi(std::string(attempt.substr(1)))};
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return std::string(text, length);
}

}  // namespace

std::string ProblemWithStoreKey(std::string_view key) {
    if (key.empty()) {
        return "it is empty";
    }
    std::size_t at = 0;
    while (at < key.size()) {
        const auto point = DecodeUtf8(key, at);
        if (!point) {
            return "it is not valid UTF-8";
        }
        if (IsControlCharacter(*point)) {
            return "it contains a control character";
        }
    }
    return {};
}

std::optional<FileStore::Values> ParseStoreText(std::string_view text, std::string& problem) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error& error) {
        problem = "is not JSON (syntax error at byte " + std::to_string(error.byte) + ")";
        return std::nullopt;
    } catch (const Json::exception&) {
        problem = "holds a number too large to read";  // the only other thing parsing throws
        return std::nullopt;
    }
    if (!document.is_object()) {
        problem = std::string("holds a JSON ") + document.type_name() + ", not an object";
        return std::nullopt;
    }
    FileStore::Values values;
    // Any key is read and kept: only the keys this game writes are restricted (SetInt), so a
    // file another version wrote is never set aside for a key of its own. A value the game
    // cannot read (ReadStoredInt) makes the file no store: it is set aside whole.
    for (const auto& [key, value] : document.items()) {
        std::string valueProblem;
        const std::optional<std::int32_t> read = ReadStoredInt(FromJson(value), valueProblem);
        if (!read) {
            problem = "has a value for " + Quoted(key) + " that " + valueProblem;
            return std::nullopt;
        }
        values.emplace(key, *read);
    }
    return values;
}

std::string StoreText(const FileStore::Values& values) {
    Json document = Json::object();
    for (const auto& [key, value] : values) {
        document[key] = value;
    }
    return document.dump(4) + "\n";
}

FileStore::FileStore(std::filesystem::path dir, Diagnostics& diagnostics)
    : dir_(std::move(dir)), file_(dir_ / "store.json"), diagnostics_(diagnostics) {
    ReadOutcome first = ReadStoreFile(file_);
    if (first.kind == ReadOutcome::Kind::Unreadable) {
        ReportUnreadable(first.problem);
        return;
    }
    if (first.kind != ReadOutcome::Kind::Bad) {
        values_ = std::move(first.values);
        return;
    }
    // Look again under the lock: another copy of the game may be replacing the file right now.
    // Without the lock (it may fail here) the file is still only ever moved, never lost.
    const FileLock lock(dir_ / "store.lock");
    if (auto values = ReadOrSetAside()) {
        values_ = std::move(*values);
    }
}

std::int32_t FileStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

void FileStore::SetInt(std::string_view key, std::int32_t value) {
    if (Refuses(key)) {
        return;
    }
    values_.insert_or_assign(std::string(key), value);
    unsaved_.insert_or_assign(std::string(key), Merge::Replace);
    if (Save(key)) {
        unsaved_.clear();
    }
}

RaiseOutcome FileStore::RaiseInt(std::string_view key, std::int32_t value) {
    if (Refuses(key)) {
        return {value, false};
    }
    const auto [at, added] = values_.try_emplace(std::string(key), value);
    const bool aboveOurs = added || at->second < value;
    if (aboveOurs) {
        at->second = value;
    }
    // A value set in this run and not yet saved still replaces the file's.
    unsaved_.try_emplace(std::string(key), Merge::KeepLarger);
    std::optional<std::int32_t> onDisk;
    if (Save(key, &onDisk)) {
        unsaved_.clear();
    }
    return {values_.find(key)->second, aboveOurs && (!onDisk || *onDisk < value)};
}

bool FileStore::Refuses(std::string_view key) {
    const std::string problem = ProblemWithStoreKey(key);
    if (!problem.empty()) {
        diagnostics_.Report("refusing to store the key " + Quoted(key) + ": " + problem);
    }
    return !problem.empty();
}

// The file's values, or nothing when it must not be written over: it cannot be read, or it is
// unusable and could not be moved out of the way. Either is reported in one line.
std::optional<FileStore::Values> FileStore::ReadOrSetAside() {
    ReadOutcome outcome = ReadStoreFile(file_);
    if (outcome.kind == ReadOutcome::Kind::Unreadable) {
        ReportUnreadable(outcome.problem);
        return std::nullopt;
    }
    if (outcome.kind != ReadOutcome::Kind::Bad) {
        return std::move(outcome.values);
    }
    if (!SetAside(outcome.problem)) {
        return std::nullopt;
    }
    return Values{};
}

bool FileStore::SetAside(const std::string& problem) {
    const std::string stem = file_.string() + ".corrupt-" + TimeStamp();
    const std::string head = "the store file " + file_.string() + " " + problem;
    constexpr int kMaxAttempts = 1000;
    int error = EEXIST;
    for (int attempt = 1; attempt <= kMaxAttempts && error == EEXIST; ++attempt) {
        const std::string name = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        if (RenameNoReplace(file_, name)) {
            diagnostics_.Report(head + "; kept it as " + name + " and carried on without it");
            KeepNewestSetAside(fs::path(name).filename().string());
            return true;
        }
        error = errno;
    }
    diagnostics_.Report(head + "; cannot move it aside (" + ErrorText(error) +
                        "), so nothing will be saved over it");
    return false;
}

// Under the store's lock, as every set-aside is. Only regular files of the names SetAside makes
// are counted or removed; the newest by their names' time stamps stay, the one just made first.
void FileStore::KeepNewestSetAside(const std::string& justMade) {
    const std::string prefix = file_.filename().string() + ".corrupt-";
    std::vector<std::pair<std::pair<std::string, int>, std::string>> older;
    std::error_code error;
    for (fs::directory_iterator it(dir_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code notRegular;
        if (name == justMade || !fs::is_regular_file(it->symlink_status(notRegular))) {
            continue;
        }
        if (auto order = SetAsideOrder(name, prefix)) {
            older.emplace_back(std::move(*order), name);
        }
    }
    if (error) {
        diagnostics_.Report("cannot list " + dir_.string() + " for the store files set aside " +
                            "beyond the newest " + std::to_string(kSetAsideKept) + " (" +
                            error.message() + ")");
        return;
    }
    constexpr auto kOlderKept = static_cast<std::size_t>(kSetAsideKept - 1);
    if (older.size() <= kOlderKept) {
        return;
    }
    std::sort(older.begin(), older.end(), std::greater<>());
    std::size_t failed = 0;
    std::string firstFailure;
    for (std::size_t i = kOlderKept; i < older.size(); ++i) {
        const fs::path path = dir_ / older[i].second;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            const int why = errno;
            if (failed++ == 0) {
                firstFailure = path.string() + " (" + ErrorText(why) + ")";
            }
        }
    }
    if (failed > 0) {
        diagnostics_.Report("cannot remove a store file set aside beyond the newest " +
                            std::to_string(kSetAsideKept) + ": " + firstFailure +
                            (failed > 1 ? " and " + std::to_string(failed - 1) + " more" : ""));
    }
}

bool FileStore::Save(std::string_view key, std::optional<std::int32_t>* found) {
    std::error_code created;
    fs::create_directories(dir_, created);
    if (created) {
        ReportWriteFailure(key, "cannot create the directory " + dir_.string(), created.value());
        return false;
    }
    const fs::path lockPath = dir_ / "store.lock";
    const FileLock lock(lockPath);
    if (!lock.Held()) {
        ReportWriteFailure(key, "cannot lock " + lockPath.string(), lock.Error());
        return false;
    }
    const std::optional<Values> onDisk = ReadOrSetAside();
    if (!onDisk) {
        return false;
    }
    if (const auto held = onDisk->find(key); found != nullptr && held != onDisk->end()) {
        *found = held->second;
    }
    // Keys other copies wrote since we last looked win, except the ones this run has set; of a
    // raised one the larger value wins.
    Values merged = values_;
    for (const auto& [other, value] : *onDisk) {
        const auto pending = unsaved_.find(other);
        if (pending == unsaved_.end()) {
            merged.insert_or_assign(other, value);
        } else if (pending->second == Merge::KeepLarger) {
            std::int32_t& ours = merged.find(other)->second;
            ours = std::max(ours, value);
        }
    }
    values_ = std::move(merged);
    if (values_ == *onDisk) {
        return true;  // the file already holds all of it
    }
    // Under the lock, flushed to disk: a crash or a power cut at any point leaves either the old
    // or the new contents.
    if (const auto failure = ReplaceFile(file_, StoreText(values_), Flush::toDisk)) {
        ReportWriteFailure(key, failure->what, failure->error);
        return false;
    }
    return true;
}

void FileStore::ReportUnreadable(const std::string& problem) {
    diagnostics_.Report("the store file " + file_.string() + " " + problem +
                        "; leaving it as it is and keeping values for this run only");
}

void FileStore::ReportWriteFailure(std::string_view key, std::string_view what, int error) {
    diagnostics_.Report("could not save " + Quoted(key) + " to " + file_.string() + ": " +
                        std::string(what) + " (" + ErrorText(error) +
                        "); keeping it for this run only");
}

}  // namespace snapsum

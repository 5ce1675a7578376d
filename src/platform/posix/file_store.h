// The desktop's persisted integers: one small JSON file, store.json, in the game's data directory,
// shared safely by copies of the game running at the same time and written atomically, never
// through a link.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "scene/services.h"

namespace snapsum {

class FileStore final : public Store {
public:
    using Values = std::map<std::string, std::int32_t, std::less<>>;

    // Reads dir/store.json if it is there. A file that is not a store (not JSON, a key's value
    // the game cannot read by ReadStoredInt, too large) is reported, moved aside and the store
    // starts empty; of the files moved aside, the newest kSetAsideKept are kept. A file that
    // cannot be read at all is reported and left as it is: nothing is saved over it while it
    // stays so.
    // The directory is created on the first write, not here. Never throws.
    FileStore(std::filesystem::path dir, Diagnostics& diagnostics);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    // Keeps the value in memory, then merges it into the file under a lock, so that keys other
    // copies of the game wrote survive. A failure is reported and the value lives for this run.
    void SetInt(std::string_view key, std::int32_t value) override;
    // The same, except that the file's value is compared under the lock and the larger kept, so
    // a copy of the game that read a lower value at launch cannot put it back; `value` rose if
    // it is above both what this run held and what the file held. A refused key stores nothing
    // and keeps `value`, which did not rise.
    RaiseOutcome RaiseInt(std::string_view key, std::int32_t value) override;
    Values Contents() const override { return values_; }

private:
    // How a key set in this run meets the value another copy wrote to the file meanwhile.
    enum class Merge { Replace, KeepLarger };

    bool Refuses(std::string_view key);
    std::optional<Values> ReadOrSetAside();
    bool SetAside(const std::string& problem);
    // Removes all but the newest kSetAsideKept store files set aside, `justMade` among them.
    void KeepNewestSetAside(const std::string& justMade);
    // Merges this run's values into the file under its lock and writes it. `found`, when given,
    // is set to the file's value for `key` as read under the lock (nothing if it held none or
    // could not be read).
    bool Save(std::string_view key, std::optional<std::int32_t>* found = nullptr);
    void ReportUnreadable(const std::string& problem);
    void ReportWriteFailure(std::string_view key, std::string_view what, int error);

    std::filesystem::path dir_;
    std::filesystem::path file_;
    Diagnostics& diagnostics_;
    Values values_;
    // Keys set or raised in this run whose latest value is not yet on disk (a write failed).
    std::map<std::string, Merge, std::less<>> unsaved_;
};

// Why a key cannot be stored (empty, not UTF-8, a control character), or empty when it can.
std::string ProblemWithStoreKey(std::string_view key);

// The values held by the text of a store file. On text that is not a store returns nothing and
// sets `problem` to one line saying why, e.g. "is not JSON (syntax error at byte 3)".
std::optional<FileStore::Values> ParseStoreText(std::string_view text, std::string& problem);
// The text the store writes to its file for `values`.
std::string StoreText(const FileStore::Values& values);

}  // namespace snapsum

// A file's contents replaced whole, so that a reader sees the old or the new and never half:
// the new contents go to a fresh temporary file beside it, which is then renamed over it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace snapsum {

struct ReplaceFailure {
    std::string what;  // the step that failed, e.g. "cannot create DIR/store.json.tmp"
    int error = 0;     // its errno
};

enum class Flush {
    none,    // a reader sees the new contents at once; a power cut may lose them
    toDisk,  // the file, then its directory, flushed: the new contents survive a power cut
};

// Writes `text` to FILE.tmp and renames it over `file`. Whatever was at FILE.tmp (a file left by
// a copy that died mid-write, a link, a FIFO) is unlinked first and the temporary file made anew,
// exclusively and never through a link, so nothing elsewhere is written and the open never
// waits. A temporary file that was made and then failed is removed.
std::optional<ReplaceFailure> ReplaceFile(const std::filesystem::path& file, std::string_view text,
                                          Flush flush);

}  // namespace snapsum

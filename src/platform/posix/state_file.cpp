/*
 * Compares each text with the one last written and replaces the file only when they differ. A
 * flag, cleared by the next successful write, keeps a run of failures to one report.
 */
#include "platform/posix/state_file.h"

#include <system_error>
#include <utility>

#include "platform/posix/replace_file.h"
#include "scene/printable.h"

namespace snapsum {

StateFile::StateFile(std::filesystem::path path, Diagnostics& diagnostics)
    : path_(std::move(path)), diagnostics_(diagnostics) {}

void StateFile::Write(std::string text) {
    if (text == last_) {
        return;
    }
    // Written as it changes, up to every frame: not flushed to disk.
    const std::optional<ReplaceFailure> failure = ReplaceFile(path_, text + '\n', Flush::none);
    if (!failure) {
        failing_ = false;
        // Kept without the newline, as the comparison needs, and only on success: a text that
        // failed still differs from it and is tried again.
        last_ = std::move(text);
        return;
    }
    if (!failing_) {
        failing_ = true;
        diagnostics_.Report("cannot write the state file " +
                            Printable(path_.string(), 2 * kShownInput) + ": " +
                            Printable(failure->what, 3 * kShownInput) + " (" +
                            std::error_code(failure->error, std::generic_category()).message() +
                            "); trying again as it changes");
    }
}

}  // namespace snapsum

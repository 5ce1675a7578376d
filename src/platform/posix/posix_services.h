// The desktop's real services outside the store: links handed to xdg-open, and the platform's
// diagnostics and the game's log written to standard error.
#pragma once

#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

#include "scene/services.h"

namespace snapsum {

// Starts `program URL` without a shell and without waiting for it. Children that have finished
// are reaped on the next OpenUrl and on destruction, never by blocking.
class PosixUrlOpener final : public UrlOpener {
public:
    explicit PosixUrlOpener(Diagnostics& diagnostics, std::string program = "xdg-open");
    PosixUrlOpener(const PosixUrlOpener&) = delete;
    PosixUrlOpener& operator=(const PosixUrlOpener&) = delete;
    ~PosixUrlOpener() override;

    void OpenUrl(std::string_view url) override;

private:
    void ReapFinished();

    Diagnostics& diagnostics_;
    std::string program_;
    std::vector<pid_t> children_;
};

// One line per report on standard error, prefixed "snapsum: ".
class StderrDiagnostics final : public Diagnostics {
public:
    void Report(std::string_view line) override;
};

// One line per entry on standard error, exactly as written.
class StderrLog final : public Log {
public:
    void Info(std::string_view line) override;
};

}  // namespace snapsum

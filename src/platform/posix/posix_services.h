// The desktop's real services outside the store: links handed to xdg-open (an app-store link
// the desktop cannot open goes to its web page instead), and the platform's diagnostics and the
// game's log written to standard error.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "scene/services.h"

namespace snapsum {

// A link of an app's own scheme that a desktop often has no handler for, and the web page that
// says the same: a link starting with `appPrefix` (such as "market://details?id=") opens as
// `webPrefix` followed by the rest of the link when xdg-mime names no handler for the scheme.
struct LinkFallback {
    std::string appPrefix;
    std::string webPrefix;
};

// Where the opener's threads report, for as long as the opener lives.
class LinkReporter;

// The programs the opener runs, found on PATH unless given with a slash.
struct LinkPrograms {
    std::string open = "xdg-open";   // `open URL`
    std::string query = "xdg-mime";  // `query default x-scheme-handler/SCHEME`
};

// Opens each link on a thread of its own, so that the frame loop never waits: the thread asks
// xdg-mime when the link has a fallback, starts xdg-open without a shell, and waits for it, so
// no finished program is left as a zombie however long the game runs. The programs read nothing
// and their output goes to /dev/null. A link that cannot be opened (a program that cannot start,
// or xdg-open failing) is one line to `diagnostics`, which may come from that thread: the
// diagnostics given must take reports from any thread. None are made once the opener is gone.
class PosixUrlOpener final : public UrlOpener {
public:
    explicit PosixUrlOpener(Diagnostics& diagnostics, std::optional<LinkFallback> fallback = {},
                            LinkPrograms programs = {});
    PosixUrlOpener(const PosixUrlOpener&) = delete;
    PosixUrlOpener& operator=(const PosixUrlOpener&) = delete;
    ~PosixUrlOpener() override;

    void OpenUrl(std::string_view url) override;

private:
    std::shared_ptr<LinkReporter> reporter_;
    std::optional<LinkFallback> fallback_;
    LinkPrograms programs_;
};

// One line per report on standard error, prefixed "snapsum: ", from any thread.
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

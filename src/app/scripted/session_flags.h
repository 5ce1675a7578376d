// The flags every way of playing takes (the window and scripted play), as the player typed
// them: the seed or a replay of draws, the data directory, the loop's clamp, the simulated ad
// network's settings, reduced motion and more time. Read here from plain strings, so any front end
// can take them (the web page has no files: its draws come as text).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace snapsum {

struct SessionOptions;

struct SessionFlags {
    std::optional<std::string> seed;
    std::optional<std::string> drawsFile;
    std::optional<std::string> drawsText;  // the draws themselves, as a draws file holds them
    std::optional<std::string> dataDir;    // the front end's store lives there
    std::optional<std::string> maxDt;
    std::optional<std::string> adLatency;
    std::optional<std::string> adFill;
    bool reducedMotion = false;  // the animations drawn as cross-fades
    bool moreTime = false;       // 15 s for each timed question
};

// Fills `session` from the flags, the simulated ad network included (latency 1 s and fill
// always unless the flags say otherwise). Returns one line naming a bad flag or file, or "".
std::string ReadSessionFlags(const SessionFlags& flags, SessionOptions& session);

// A window's games are dealt anew at every launch: without --seed or --draws the seed comes from
// the system. Returns the seed in use, or none while draws are replayed.
std::optional<std::uint64_t> SeedFromSystemUnlessGiven(SessionOptions& session);

// A finite number of seconds, 0 or more, written as the whole text.
std::optional<double> ParseSeconds(const std::string& text);

}  // namespace snapsum

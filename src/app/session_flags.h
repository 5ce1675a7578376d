// The flags every way of playing takes (the window and scripted play): the seed or a replay of
// draws, the data directory, the loop's clamp and the simulated ad network's settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace snapsum {

struct SessionOptions;

struct SessionFlags {
    std::optional<std::string> seed;
    std::optional<std::string> drawsFile;
    std::optional<std::string> dataDir;
    std::optional<std::string> maxDt;
    std::optional<std::string> adLatency;
    std::optional<std::string> adFill;
};

// `seedHelp` and `dataDirHelp` say what the command does without the flag.
void AddSessionFlags(CLI::App& command, SessionFlags& flags, std::string_view seedHelp,
                     std::string_view dataDirHelp);

// Fills `session` from the flags, the simulated ad network included (latency 1 s and fill
// always unless the flags say otherwise). Returns one line naming a bad flag or file, or "".
std::string ReadSessionFlags(const SessionFlags& flags, SessionOptions& session);

// A window's games are dealt anew at every launch: without --seed or --draws the seed comes from
// the system. Returns the seed in use, or none while draws are replayed.
std::optional<std::uint64_t> SeedFromSystemUnlessGiven(SessionOptions& session);

// A finite number of seconds, 0 or more, written as the whole text.
std::optional<double> ParseSeconds(const std::string& text);

}  // namespace snapsum

// The flags of a session, as the player typed them: the seed or a replay of draws, the data
// directory, the loop's clamp, the simulated ad network's settings, reduced motion and more
// time. One table (kSessionFlags) lists them for every front end: the command line sets CLI11
// up from it, the page reads its address and its scripts' flags by it. The values are read here
// from plain strings, so any front end can take them (the web page has no files: its draws come
// as text).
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

    bool operator==(const SessionFlags&) const = default;
};

// What a session flag takes after its name.
enum class FlagKind {
    value,  // one word: --seed 7, or --seed=7
    words,  // every word up to the next flag (the page's draws, which a space cannot end)
    on,     // nothing: the flag alone switches it on
};

// One session flag: its name, what it takes and where that lands, which front ends take it, and
// what the command line's help says of it.
struct SessionFlag {
    std::string_view name;
    FlagKind kind = FlagKind::value;
    std::optional<std::string> SessionFlags::*text = nullptr;  // a value or words flag's slot
    bool SessionFlags::*on = nullptr;                          // an on flag's slot
    bool commandLine = false;         // `snapsum play` and `snapsum script`
    bool page = false;                // the page's address and its scripts
    std::string_view valueName = {};  // what the help calls the value
    std::string_view help = {};       // the help's text...
    bool commandSaysDefault = false;  // ...followed by the default each command gives it
    std::string_view excludes = {};   // a flag it cannot be given with
};

// A help text, kept only where there is a help to print: the page never prints one, so its
// module carries none of these texts.
consteval std::string_view HelpText(std::string_view text) {
#ifdef __EMSCRIPTEN__
    static_cast<void>(text);
    return {};  // pointing nowhere, not at an empty end of the text, which would keep it
#else
    return text;
#endif
}

// In the order the help lists them and the page names them.
inline constexpr SessionFlag kSessionFlags[] = {
    {.name = "--seed",
     .text = &SessionFlags::seed,
     .commandLine = true,
     .page = true,
     .valueName = "UINT64",
     .help = HelpText("Seed of the question draws"),
     .commandSaysDefault = true},
    {.name = "--draws",
     .text = &SessionFlags::drawsFile,
     .commandLine = true,
     .valueName = "FILE",
     .help = HelpText("Replay these draws instead"),
     .excludes = "--seed"},
    {.name = "--data-dir",
     .text = &SessionFlags::dataDir,
     .commandLine = true,
     .valueName = "DIR",
     .help = HelpText("Keep the store here"),
     .commandSaysDefault = true},
    {.name = "--max-dt",
     .text = &SessionFlags::maxDt,
     .commandLine = true,
     .page = true,
     .valueName = "SECONDS",
     .help = HelpText(
         "The loop's clamp on one frame's elapsed time, above 0 and at most 10 (default 1/3)")},
    {.name = "--ad-latency",
     .text = &SessionFlags::adLatency,
     .commandLine = true,
     .page = true,
     .valueName = "SECONDS",
     .help = HelpText("Time from an ad load to its answer, 0 or more (default 1)")},
    {.name = "--ad-fill",
     .text = &SessionFlags::adFill,
     .commandLine = true,
     .page = true,
     .valueName = "always|never|P",
     .help = HelpText(
         "always, never, or the probability P (0 to 1) that an ad load fills (default always)")},
    {.name = "--draws-text",
     .kind = FlagKind::words,
     .text = &SessionFlags::drawsText,
     .page = true,
     .excludes = "--seed"},
    {.name = "--reduced-motion",
     .kind = FlagKind::on,
     .on = &SessionFlags::reducedMotion,
     .commandLine = true,
     .page = true,
     .help = HelpText("Draw the pops, zooms and slides as cross-fades, on the same timing")},
    {.name = "--more-time",
     .kind = FlagKind::on,
     .on = &SessionFlags::moreTime,
     .commandLine = true,
     .page = true,
     .help = HelpText(
         "Give each timed question 15 s instead of 5; the best of games played so is kept for "
         "this run only, apart from the best score")},
};

// The row of kSessionFlags of that name, or null.
const SessionFlag* FindSessionFlag(std::string_view name);

// Whether the flag is among `flags`: a value given, or switched on.
bool IsGiven(const SessionFlag& flag, const SessionFlags& flags);

// Fills `session` from the flags, the simulated ad network included (latency 1 s and fill
// always unless the flags say otherwise). Returns one line naming a bad flag or file, or "".
std::string ReadSessionFlags(const SessionFlags& flags, SessionOptions& session);

// A window's games are dealt anew at every launch: without --seed or --draws the seed comes from
// the system. Returns the seed in use, or none while draws are replayed.
std::optional<std::uint64_t> SeedFromSystemUnlessGiven(SessionOptions& session);

// A finite number of seconds, 0 or more, written as the whole text.
std::optional<double> ParseSeconds(const std::string& text);

}  // namespace snapsum

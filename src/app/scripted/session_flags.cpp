/*
 * Turns the raw text of the flags into a session's options, and looks flags up in the shared
 * table. ReadSessionFlags goes through the seed, the draws, the clamp and the ad settings in turn,
 * each checked before the next is read, and stops at the first error with one line of text.
 * Options read before the error stay set, so a session that came back with an error is only partly
 * filled.
 */
#include "app/scripted/session_flags.h"

#include <charconv>
#include <cmath>

#include "app/scripted/float_text.h"
#include "app/scripted/input_file.h"
#include "app/session/game_session.h"
#include "scene/printable.h"
#include "services/random.h"

namespace snapsum {

std::optional<double> ParseSeconds(const std::string& text) {
    const std::optional<double> value = ParseDouble(text);
    if (!value || !std::isfinite(*value) || *value < 0.0) {
        return std::nullopt;
    }
    return value;
}

namespace {

// The longest clamp taken: a huge one lets a single frame push the clock to infinity.
constexpr double kLongestMaxDt = 10.0;

std::string Shown(const std::string& text) {
    return Printable(text, kShownInput);
}

std::string ReadSeed(const std::string& text, SessionOptions& session) {
    std::uint64_t seed = 0;
    // from_chars stops at the first character it cannot use, hence the test of `end`: "7x" parses
    // 7 and is refused for the rest. 2^64 fails as out of range, and an empty text, a sign or a
    // leading space fails as invalid.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return "--seed '" + Shown(text) + "' is not a whole number from 0 to 2^64-1";
    }
    session.seed = seed;
    return {};
}

std::string ReadDrawsFlag(const std::string& path, SessionOptions& session) {
#ifdef __EMSCRIPTEN__
    // The web page has no files (nor the file streams that would weigh on every load).
    (void)session;
    return "--draws " + Shown(path) + ": the page reads no files; give the draws with --draws-text";
#else
    std::string error;
    session.draws = ReadDrawsFile(path, error);
    return session.draws ? std::string{} : "--draws " + Shown(path) + ": " + error;
#endif
}

std::string ReadDrawsText(const std::string& text, SessionOptions& session) {
    std::string error;
    // An empty result marks failure, and `error` then holds the reason.
    session.draws = ParseDraws(text, error);
    return session.draws ? std::string{} : "--draws-text: " + error;
}

std::string ReadAdNetwork(const SessionFlags& flags, SessionOptions& session) {
    // Filled apart and stored only at the end, so a bad latency or fill leaves the session's
    // network as it was. A flag not given keeps the struct's own default.
    SessionOptions::AdNetwork network;
    if (flags.adLatency) {
        const auto seconds = ParseSeconds(*flags.adLatency);
        if (!seconds) {
            return "--ad-latency '" + Shown(*flags.adLatency) + "' is not a number of seconds";
        }
        network.latency = *seconds;
    }
    if (flags.adFill) {
        const std::string& fill = *flags.adFill;
        // ParseSeconds serves here as a plain check for a finite number that is not negative; the
        // upper bound of 1 is tested below.
        const auto p = ParseSeconds(fill);
        if (fill == "always") {
            network.fill = 1.0;
        } else if (fill == "never") {
            network.fill = 0.0;
        } else if (p && *p <= 1.0) {
            network.fill = *p;
        } else {
            return "--ad-fill '" + Shown(fill) +
                   "' is not always, never or a probability from 0 to 1";
        }
    }
    session.adNetwork = network;
    return {};
}

}  // namespace

// The name must match exactly, dashes included. The pointer is into the constant table, so it
// stays valid.
const SessionFlag* FindSessionFlag(std::string_view name) {
    for (const SessionFlag& flag : kSessionFlags) {
        if (flag.name == name) {
            return &flag;
        }
    }
    return nullptr;
}

bool IsGiven(const SessionFlag& flag, const SessionFlags& flags) {
    // A null `text` marks an on flag, and only then is `on` followed. A value given as "" still
    // counts as given.
    return flag.text != nullptr ? (flags.*flag.text).has_value() : flags.*flag.on;
}

std::optional<std::uint64_t> SeedFromSystemUnlessGiven(SessionOptions& session) {
    // Draws take the place of a seed, so none is made while they are present.
    if (!session.seed && !session.draws) {
        session.seed = FastRandom::OsSeed();
    }
    return session.draws ? std::nullopt : session.seed;
}

std::string ReadSessionFlags(const SessionFlags& flags, SessionOptions& session) {
    // The table's `excludes` is not looked at here; a caller checks it first, as ReadPageFlags
    // does.
    if (flags.seed) {
        if (std::string error = ReadSeed(*flags.seed, session); !error.empty()) {
            return error;
        }
    }
    if (flags.drawsFile) {
        if (std::string error = ReadDrawsFlag(*flags.drawsFile, session); !error.empty()) {
            return error;
        }
    }
    if (flags.drawsText) {
        if (std::string error = ReadDrawsText(*flags.drawsText, session); !error.empty()) {
            return error;
        }
    }
    if (flags.maxDt) {
        const auto maxDt = ParseSeconds(*flags.maxDt);
        // 0 is refused, 10 is accepted and 10.5 is refused.
        if (!maxDt || *maxDt <= 0.0 || *maxDt > kLongestMaxDt) {
            return "--max-dt '" + Shown(*flags.maxDt) +
                   "' is not a number of seconds above 0 and at most 10";
        }
        session.maxDt = *maxDt;
    }
    session.calmMotion = flags.reducedMotion;
    session.moreTime = flags.moreTime;
    return ReadAdNetwork(flags, session);
}

}  // namespace snapsum

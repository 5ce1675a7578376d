/*
 * Turns a string of flags and a script into a finished run, handing back the exit status and both
 * output streams as strings. The flag text is split into words, matched against the rows of
 * kSessionFlags marked for the page, and kept as raw text in SessionFlags; ReadSessionFlags then
 * turns that text into session options. An error from either step ends the run with status 2
 * before any session exists. Otherwise PlayScript runs over string streams, whose contents become
 * the result.
 */
#include "app/scripted/page_script.h"

#include <optional>
#include <sstream>
#include <vector>

#include "app/scripted/script.h"
#include "app/scripted/session_flags.h"
#include "app/session/game_session.h"
#include "scene/printable.h"

namespace snapsum {

namespace {

// Six fixed ASCII characters, so the split does not depend on a locale and can take a negative
// char, which std::isspace cannot.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Without a stream: the game's page reads its flags too, and has no streams otherwise.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsSpace(text[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && !IsSpace(text[at])) {
            ++at;
        }
        // Trailing whitespace leaves `start` at the end of the text, and that must not become an
        // empty word.
        if (at > start) {
            words.emplace_back(text.substr(start, at - start));
        }
    }
    return words;
}

bool IsFlag(const std::string& word) {
    return word.starts_with("--");
}

// The page's flag of that name, or null.
const SessionFlag* PageFlag(std::string_view name) {
    const SessionFlag* flag = FindSessionFlag(name);
    return flag != nullptr && flag->page ? flag : nullptr;
}

std::string PageFlagNames() {
    std::string names;
    for (const SessionFlag& flag : kSessionFlags) {
        if (flag.page) {
            names += (names.empty() ? "" : ", ") + std::string(flag.name);
        }
    }
    return names;
}

}  // namespace

std::string ReadPageFlags(std::string_view args, SessionFlags& flags) {
    const std::vector<std::string> words = Words(args);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Only the first '=' splits: "--seed=7" gives the name "--seed". Without one, `equals` is
        // npos and substr takes the whole word.
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const std::string shown = Printable(name, kShownInput);
        const SessionFlag* flag = PageFlag(name);
        if (flag == nullptr) {
            return "'" + shown + "' is not a flag of the page's scripts (" + PageFlagNames() + ")";
        }
        if (flag->kind == FlagKind::on) {
            if (equals != std::string::npos) {
                return shown + " takes no value";
            }
            flags.*flag->on = true;
            continue;
        }
        // Value and words flags reach this point, and their rows set `text`. A second value is
        // refused, while repeating an on flag does no harm.
        std::optional<std::string>& slot = flags.*flag->text;
        if (slot.has_value()) {
            return shown + " is given twice";
        }
        if (flag->kind == FlagKind::words) {
            std::string taken = equals == std::string::npos ? "" : word.substr(equals + 1);
            // Stops with `i` on the last word taken, so the outer loop goes on at the next flag.
            // "--draws-text 1 2" gives " 1 2"; with no words after it the slot holds "" and still
            // counts as given.
            for (; i + 1 < words.size() && !IsFlag(words[i + 1]); ++i) {
                taken += " " + words[i + 1];
            }
            slot = taken;
        } else if (equals != std::string::npos) {
            slot = word.substr(equals + 1);
        } else if (i + 1 < words.size() && !IsFlag(words[i + 1])) {
            slot = words[++i];
        } else {
            return shown + " needs a value";
        }
    }
    for (const SessionFlag& flag : kSessionFlags) {
        // Checked once every word is read, so the order of the flags does not matter. An empty
        // `excludes` matches no row and gives null.
        const SessionFlag* other = flag.page ? PageFlag(flag.excludes) : nullptr;
        if (other != nullptr && IsGiven(flag, flags) && IsGiven(*other, flags)) {
            return std::string(flag.name) + " cannot be given with " + std::string(flag.excludes);
        }
    }
    return {};
}

ScriptRun RunPageScript(std::string_view script, std::string_view args) {
    ScriptRun run;
    SessionFlags flags;
    SessionOptions session;
    std::string error = ReadPageFlags(args, flags);
    if (error.empty()) {
        error = ReadSessionFlags(flags, session);
    }
    if (!error.empty()) {
        run.status = 2;
        run.err = "snapsum: " + error + "\n";
        return run;
    }
    std::istringstream in{std::string(script)};
    std::ostringstream out;
    std::ostringstream err;
    StreamDiagnostics diagnostics(err);
    MemoryStore store;
    run.status = PlayScript(session, store, diagnostics, in, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

}  // namespace snapsum

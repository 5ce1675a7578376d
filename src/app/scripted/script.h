// Scripted play: the real scene run headless on a virtual clock, one command a line, writing
// what happens as JSON lines. The protocol is in docs/scripted-play.md; `snapsum script` and the
// web page's script runner both play through here.
#pragma once

#include <iosfwd>
#include <string_view>

#include "scene/headless_runner.h"
#include "scene/services.h"

namespace snapsum {

class GameSession;
struct SessionOptions;

// Bounds on what one command of a script may run.
struct ScriptLimits {
    int maxWaitFrames = HeadlessRunner::kMaxWaitFrames;  // the most frames one wait runs
};

// The game's log of a scripted run: one {"log": ...} line each on `out`, in the order things
// happen, among the states.
class JsonLog final : public Log {
public:
    explicit JsonLog(std::ostream& out) : out_(out) {}
    void Info(std::string_view line) override;

private:
    std::ostream& out_;
};

// The platform's diagnostics of a scripted run: one "snapsum: ..." line each on `err`.
class StreamDiagnostics final : public Diagnostics {
public:
    explicit StreamDiagnostics(std::ostream& err) : err_(err) {}
    void Report(std::string_view line) override;

private:
    std::ostream& err_;
};

// Runs the commands of `script` on a session already made. Returns 0, or 2 after one line on
// `err` with the script's line number. For tests and the fuzz target, which bounds its waits far
// tighter.
int RunScriptLines(GameSession& session, std::istream& script, std::ostream& out, std::ostream& err,
                   const ScriptLimits& limits = {});

// Plays `script` on a fresh session made from `options` on the caller's store; the game's log
// goes to `out` as {"log": ...} lines, in order with the states. Returns as RunScriptLines.
int PlayScript(const SessionOptions& options, Store& store, Diagnostics& diagnostics,
               std::istream& script, std::ostream& out, std::ostream& err);

}  // namespace snapsum

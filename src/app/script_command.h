// `snapsum script FILE`: plays the real scene headless on a virtual clock, one command a line,
// and writes what happens as JSON lines. The protocol is in docs/scripted-play.md.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/session_flags.h"
#include "platform/headless/headless_runner.h"

namespace CLI {
class App;
}

namespace snapsum {

struct ScriptOptions {
    std::string file;  // "-" for standard input
    SessionFlags flags;
};

CLI::App* AddScriptCommand(CLI::App& app, ScriptOptions& options);

// Returns the exit status: 0, or 2 after one line on `err` (with the script's line number when
// a command was at fault).
int RunScript(const ScriptOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

// Bounds on what one command of a script may run.
struct ScriptLimits {
    int maxWaitFrames = HeadlessRunner::kMaxWaitFrames;  // the most frames one wait runs
};

// Runs the commands of `script` on a session already made; for tests and the fuzz target, which
// bounds its waits far tighter.
class GameSession;
int RunScriptLines(GameSession& session, std::istream& script, std::ostream& out, std::ostream& err,
                   const ScriptLimits& limits = {});

}  // namespace snapsum

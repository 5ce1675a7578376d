// `snapsum script FILE`: plays the real scene headless on a virtual clock, one command a line,
// and writes what happens as JSON lines. The protocol is in docs/scripted-play.md.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace snapsum {

struct ScriptOptions {
    std::string file;  // "-" for standard input
    std::optional<std::string> seed;
    std::optional<std::string> drawsFile;
    std::optional<std::string> dataDir;
    std::optional<std::string> maxDt;
    std::optional<std::string> adLatency;
    std::optional<std::string> adFill;
};

CLI::App* AddScriptCommand(CLI::App& app, ScriptOptions& options);

// Returns the exit status: 0, or 2 after one line on `err` (with the script's line number when
// a command was at fault).
int RunScript(const ScriptOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

// Reads --ad-latency and --ad-fill into `session`; returns one line naming a bad one, or "".
struct SessionOptions;
std::string ParseAdFlags(const std::optional<std::string>& latency,
                         const std::optional<std::string>& fill, SessionOptions& session);

// Runs the commands of `script` on a session already made; for tests.
class GameSession;
int RunScriptLines(GameSession& session, std::istream& script, std::ostream& out,
                   std::ostream& err);

}  // namespace snapsum

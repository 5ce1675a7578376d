// `snapsum script FILE`: scripted play (app/scripted/script.h) from a file or standard input, on a
// store in memory or in --data-dir.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/scripted/session_flags.h"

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

}  // namespace snapsum

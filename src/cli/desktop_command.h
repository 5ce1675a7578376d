// `snapsum` with no subcommand (or `snapsum play`): the game in a desktop window.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/scripted/session_flags.h"

namespace CLI {
class App;
}

namespace snapsum {

struct DesktopCommandOptions {
    SessionFlags flags;
    std::optional<std::string> stateFile;
    int width = 540;
    int height = 960;
    std::uint64_t frames = 0;
    bool verbose = false;  // the game's log on standard error too
    bool demo = false;     // the game plays itself
};

CLI::App* AddDesktopCommand(CLI::App& app, DesktopCommandOptions& options);

// Returns the exit status: 0 when the window is closed, 1 when no window can be had, 2 after one
// line on `err` for a bad flag or file.
int RunDesktopCommand(const DesktopCommandOptions& options, std::ostream& err);

// Where the store lives by default: $XDG_DATA_HOME/snapsum, else ~/.local/share/snapsum; empty
// when neither variable is set.
std::string DefaultDataDir();

// Where the log file (snapsum.log) lives: $XDG_STATE_HOME/snapsum, else ~/.local/state/snapsum;
// empty when neither variable is set.
std::string DefaultStateDir();

}  // namespace snapsum

/*
 * Sets up a headless run and hands it to PlayScript, whose result becomes the exit status. The
 * flags are checked first, then the script is opened, and only then is the store made, so a bad
 * flag or a script that cannot be opened returns 2 before a FileStore exists.
 */
#include "cli/script_command.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/scripted/input_file.h"
#include "app/scripted/script.h"
#include "app/session/game_session.h"
#include "cli/flags.h"
#include "platform/posix/file_store.h"
#include "scene/printable.h"

namespace snapsum {

CLI::App* AddScriptCommand(CLI::App& app, ScriptOptions& options) {
    CLI::App* command =
        app.add_subcommand("script", "Play the game headless from a script of commands");
    command->add_option("FILE", options.file, "The script, or - for standard input")->required();
    AddSessionFlags(
        *command, options.flags,
        {{"--seed", "default 1"}, {"--data-dir", "default: in memory, never the player's"}});
    return command;
}

int RunScript(const ScriptOptions& options, std::istream& in, std::ostream& out,
              std::ostream& err) {
    SessionOptions session;
    if (const std::string error = ReadSessionFlags(options.flags, session); !error.empty()) {
        err << "snapsum: " << error << '\n';
        return 2;
    }

    // Declared here rather than inside the branch because `script` may point at it until
    // PlayScript returns.
    std::ifstream file;
    std::istream* script = &in;
    if (options.file != "-") {
        if (const std::string error = OpenInputFile(options.file, file); !error.empty()) {
            err << "snapsum: script " << Printable(options.file, kShownInput) << ": " << error
                << '\n';
            return 2;
        }
        script = &file;
    }

    StreamDiagnostics diagnostics(err);
    std::unique_ptr<Store> store;
    // DefaultDataDir is not used here as it is for the window, so FileStore gets only a directory
    // named with --data-dir.
    if (options.flags.dataDir) {
        store = std::make_unique<FileStore>(*options.flags.dataDir, diagnostics);
    } else {
        store = std::make_unique<MemoryStore>();
    }
    return PlayScript(session, *store, diagnostics, *script, out, err);
}

}  // namespace snapsum

#include "cli/desktop_command.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

#include "app/game_session.h"
#include "app/keys.h"
#include "app/node_paths.h"
#include "app/pictures.h"
#include "app/session_flags.h"
#include "app/sound_cues.h"
#include "app/state_json.h"
#include "cli/flags.h"
#include "platform/posix/file_store.h"
#include "platform/posix/posix_services.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/sdl_audio.h"

namespace snapsum {

namespace {

// Writes the state to `path` whenever it changed, through a temporary file and a rename so a
// reader never sees half of it.
class StateFileWriter {
public:
    StateFileWriter(std::filesystem::path path, Diagnostics& diagnostics)
        : path_(std::move(path)), diagnostics_(diagnostics) {}

    void Write(GameSession& session) {
        std::string text = StateJson(session).dump(
            -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        if (text == last_) {
            return;
        }
        std::filesystem::path temporary = path_;
        temporary += ".tmp";
        {
            std::ofstream out(temporary, std::ios::trunc);
            out << text << '\n';
            if (!out.flush()) {
                diagnostics_.Report("cannot write the state file " + temporary.string());
                return;
            }
        }
        std::error_code error;
        std::filesystem::rename(temporary, path_, error);
        if (error) {
            diagnostics_.Report("cannot write the state file " + path_.string() + ": " +
                                error.message());
            return;
        }
        last_ = std::move(text);
    }

private:
    std::filesystem::path path_;
    Diagnostics& diagnostics_;
    std::string last_;
};

}  // namespace

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return (std::filesystem::path(xdg) / "snapsum").string();
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return (std::filesystem::path(home) / ".local" / "share" / "snapsum").string();
    }
    return {};
}

CLI::App* AddDesktopCommand(CLI::App& app, DesktopCommandOptions& options) {
    CLI::App* command = app.add_subcommand("play", "Play in a window (what `snapsum` alone does)");
    AddSessionFlags(*command, options.flags,
                    "Seed of the question draws (default: a new one from the system at every "
                    "launch, reported on standard error)",
                    "Keep the store here (default: $XDG_DATA_HOME/snapsum, else "
                    "~/.local/share/snapsum)");
    command->add_option("--state-file", options.stateFile,
                        "Write the scripted-play state to this file whenever it changes");
    command->add_option("--width", options.width, "The window's width (default 540)")
        ->check(CLI::Range(120, 8192));
    command->add_option("--height", options.height, "The window's height (default 960)")
        ->check(CLI::Range(200, 8192));
    command->add_option("--frames", options.frames, "Close after this many frames (measuring)");
    return command;
}

int RunDesktopCommand(const DesktopCommandOptions& options, std::ostream& err) {
    SessionOptions session;
    if (const std::string error = ReadSessionFlags(options.flags, session); !error.empty()) {
        err << "snapsum: " << error << '\n';
        return 2;
    }
    StderrDiagnostics diagnostics;
    if (const auto seed = SeedFromSystemUnlessGiven(session)) {
        diagnostics.Report("questions dealt with --seed " + std::to_string(*seed));
    }
    const std::string dataDir = options.flags.dataDir.value_or(DefaultDataDir());
    std::unique_ptr<Store> store;
    if (!dataDir.empty()) {
        store = std::make_unique<FileStore>(dataDir, diagnostics);
    } else {
        diagnostics.Report(
            "neither XDG_DATA_HOME nor HOME is set: the best score is kept for this run only");
        store = std::make_unique<MemoryStore>();
    }
    SdlAudio audio(diagnostics);
    PosixUrlOpener urls(diagnostics);
    StderrLog log;
    const auto game = GameSession::Create(session, {*store, audio, urls, log, diagnostics});
    Scene& scene = game->scene();
    scene.Find(paths::kManagers)->AddComponent<SoundCues>(audio);
    scene.SetPressListener([&audio](const Node&) { audio.Play(SoundEffect::tap); });

    std::optional<StateFileWriter> stateFile;
    if (options.stateFile) {
        stateFile.emplace(*options.stateFile, diagnostics);
        stateFile->Write(*game);
    }

    DesktopOptions desktop;
    desktop.width = options.width;
    desktop.height = options.height;
    desktop.maxFrames = options.frames;
    DesktopHooks hooks;
    hooks.pictures = GamePictures();
    hooks.keys = KeyPaths;
    hooks.busy = [&audio] { return audio.DeviceOpen(); };
    hooks.afterFrame = [&stateFile, &game, &audio] {
        audio.CloseWhenQuiet();
        if (stateFile) {
            stateFile->Write(*game);
        }
    };
    return RunDesktop(desktop, scene, hooks, err);
}

}  // namespace snapsum

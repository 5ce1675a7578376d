/*
 * Registers the `play` flags with CLI11, then runs the window from the parsed options.
 * RunDesktopCommand builds in order of need: session flags, display, log, seed, store, sound and
 * links, then the game session over those services and the front end over the session. A bad flag
 * or a missing display ends the run before the log file and the store are set up. RunDesktop then
 * calls back through hooks that borrow this function's locals, so those must live until it
 * returns.
 */
#include "cli/desktop_command.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/content/build_settings.h"
#include "app/content/node_paths.h"
#include "app/scripted/demo_player.h"
#include "app/scripted/session_flags.h"
#include "app/scripted/state_json.h"
#include "app/session/game_session.h"
#include "app/wiring/front_end.h"
#include "cli/flags.h"
#include "platform/posix/file_log.h"
#include "platform/posix/file_store.h"
#include "platform/posix/posix_services.h"
#include "platform/posix/state_file.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/quiet_stream.h"
#include "platform/sdl/sdl_audio.h"

namespace snapsum {

namespace {

// The game's link to its store page; a desktop with no handler for it opens the web page.
constexpr const char* kStoreLinkPrefix = "market://details?id=";

// The window's log: the log file, and standard error as well with --verbose.
class DesktopLog final : public Log {
public:
    // Takes ownership of `file`, which may be null: lines then go to standard error alone, and
    // only with --verbose.
    DesktopLog(std::unique_ptr<FileLog> file, bool verbose)
        : file_(std::move(file)), verbose_(verbose) {}

    void Info(std::string_view line) override {
        if (file_) {
            file_->Info(line);
        }
        if (verbose_) {
            stderr_.Info(line);
        }
    }

private:
    std::unique_ptr<FileLog> file_;
    bool verbose_;
    StderrLog stderr_;
};

// $VARIABLE/snapsum when the variable is an absolute path, else ~/PATH_UNDER_HOME/snapsum; empty
// when neither can be had.
std::string XdgDir(const char* variable, const std::filesystem::path& underHome) {
    // A value that is not an absolute path is passed over. XDG_DATA_HOME=/data gives
    // /data/snapsum; with XDG_DATA_HOME=data and HOME=/h the result is /h/.local/share/snapsum.
    if (const char* xdg = std::getenv(variable); xdg != nullptr && *xdg == '/') {
        return (std::filesystem::path(xdg) / "snapsum").string();
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return (std::filesystem::path(home) / underHome / "snapsum").string();
    }
    return {};
}

// CLI11 reads "-1" for an unsigned option as the largest number, and a number too large as that.
CLI::Validator WholeNumber() {
    // CLI11 takes an empty string from a validator as a pass and other text as the error message.
    return {[](const std::string& text) {
                std::uint64_t value = 0;
                const char* const end = text.data() + text.size();
                const auto [stop, error] = std::from_chars(text.data(), end, value);
                // from_chars takes no minus sign for an unsigned value, so "-1" is an error; "12x"
                // stops at the x, short of the end; 2^64 is out of range. Each of the three is
                // turned down.
                const bool whole = !text.empty() && error == std::errc{} && stop == end;
                return whole ? std::string{}
                             : "'" + text + "' is not a whole number from 0 to 2^64-1";
            },
            ""};
}

std::unique_ptr<FileLog> OpenLogFile(Diagnostics& diagnostics) {
    const std::string dir = DefaultStateDir();
    if (dir.empty()) {
        diagnostics.Report("neither XDG_STATE_HOME nor HOME is set: the game's log is not kept");
        return nullptr;
    }
    auto log = std::make_unique<FileLog>(std::filesystem::path(dir) / "snapsum.log", diagnostics);
    // A log that cannot be opened comes back as null, which DesktopLog accepts, so the game still
    // runs without its file.
    return log->Open() ? std::move(log) : nullptr;
}

}  // namespace

std::string DefaultDataDir() {
    return XdgDir("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

std::string DefaultStateDir() {
    return XdgDir("XDG_STATE_HOME", std::filesystem::path(".local") / "state");
}

CLI::App* AddDesktopCommand(CLI::App& app, DesktopCommandOptions& options) {
    CLI::App* command = app.add_subcommand("play", "Play in a window (what `snapsum` alone does)");
    AddSessionFlags(
        *command, options.flags,
        {{"--seed",
          "default: a new one from the system at every launch, reported on standard "
          "error"},
         {"--data-dir", "default: $XDG_DATA_HOME/snapsum, else ~/.local/share/snapsum"}});
    command
        ->add_option("--state-file", options.stateFile,
                     "Write the scripted-play state to this file whenever it changes")
        ->type_name("FILE");
    // The range's own description is blanked because CLI11 would add it to the type name in the
    // help, where the text already gives the limits.
    command
        ->add_option("--width", options.width,
                     "The window's width in screen points, 120 to 8192 (default 540)")
        ->type_name("N")
        ->check(CLI::Range(120, 8192).description(""));
    command
        ->add_option("--height", options.height,
                     "The window's height in screen points, 200 to 8192 (default 960)")
        ->type_name("N")
        ->check(CLI::Range(200, 8192).description(""));
    command
        ->add_option("--frames", options.frames,
                     "Close after this many display frames of time (measuring)")
        ->type_name("N")
        ->check(WholeNumber());
    command->add_flag("--verbose", options.verbose,
                      "Write the game's log to standard error as well as to its file "
                      "($XDG_STATE_HOME/snapsum/snapsum.log, else "
                      "~/.local/state/snapsum/snapsum.log)");
    command->add_flag("--demo", options.demo,
                      "Play by itself at a human pace: close the ads, start, answer every "
                      "question right, play again (measuring, showing)");
    return command;
}

int RunDesktopCommand(const DesktopCommandOptions& options, std::ostream& err) {
    SessionOptions session;
    if (const std::string error = ReadSessionFlags(options.flags, session); !error.empty()) {
        err << "snapsum: " << error << '\n';
        return 2;
    }
    // Nothing the window does (SDL, fontconfig, the sound, the programs it starts) has anything
    // to say on standard output.
    const QuietStdout quiet;
    // No display, no game: that one line is all there is to say, before the log, the store, the
    // sound or the seed have their say.
    DesktopVideo video;
    if (std::string error; !video.Open(error)) {
        err << "snapsum: " << error << '\n';
        return 1;
    }
    StderrDiagnostics diagnostics;
    DesktopLog log(OpenLogFile(diagnostics), options.verbose);
    // A drawn seed is reported so that the same questions can be dealt again. This has to run
    // before the session options go to GameSession::Create.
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
    NoHaptics haptics;  // a desktop has no vibrator
    PosixUrlOpener urls(diagnostics, LinkFallback{kStoreLinkPrefix, settings::kStoreWebUrl});
    // The store, sound, link opener, log and diagnostics are locals declared before the game, so
    // they are destroyed after it. Keep that order when adding a service.
    const auto game = GameSession::Create(session, {*store, audio, urls, log, diagnostics});
    Scene& scene = game->scene();
    const FrontEndWiring wiring = WireFrontEnd(*game, audio, haptics);
    if (options.demo) {
        scene.Find(paths::kManagers)->AddComponent<DemoPlayer>();
    }

    std::optional<StateFile> stateFile;
    // Does nothing until stateFile is filled, so afterFrame can call it whether or not
    // --state-file was given.
    const auto writeState = [&stateFile, &game] {
        if (stateFile) {
            stateFile->Write(StateText(*game));
        }
    };
    if (options.stateFile) {
        stateFile.emplace(*options.stateFile, diagnostics);
        // Written once before RunDesktop, so the opening state is handed to the file before any
        // frame has run.
        writeState();
    }

    DesktopOptions desktop;
    desktop.width = options.width;
    desktop.height = options.height;
    desktop.maxFrames = options.frames;
    DesktopHooks hooks;
    hooks.pictures = wiring.pictures;
    hooks.keys = wiring.keys;
    // Outside a demo this is false even while the scene is covered.
    hooks.busy = [&scene, &options] { return options.demo && scene.Covered(); };
    hooks.timedIn = [&audio] { return audio.QuietIn(); };
    hooks.timed = [&audio] { audio.CloseWhenQuiet(); };
    hooks.firstShown = [&audio] { audio.Probe(); };
    // Declared out here because the lambda below captures it by reference: the count carries over
    // from one afterFrame call to the next.
    int demoCoveredFrames = 0;
    hooks.afterFrame = [&writeState, &audio, &scene, &options, &demoCoveredFrames] {
        audio.CloseWhenQuiet();
        if (options.demo) {
            DemoCloseAd(scene, demoCoveredFrames);
        }
        // Comes last, so the state written takes in whatever DemoCloseAd has just changed.
        writeState();
    };
    return RunDesktop(desktop, scene, hooks, err);
}

}  // namespace snapsum

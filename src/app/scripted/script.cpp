/*
 * Runs a script line by line against a headless session and writes states and log lines as JSON.
 * RunScriptLines splits each line into words for an Interpreter, which checks the arguments before
 * it acts on the session's runner, scene or game. A refused command comes back as a Failure, to
 * which the loop adds the line number before it returns 2. PlayScript makes the session with
 * in-memory audio and a log on the same stream the state command writes to, which keeps the two in
 * order.
 */
#include "app/scripted/script.h"

#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/content/keys.h"
#include "app/scripted/float_text.h"
#include "app/scripted/session_flags.h"
#include "app/scripted/state_json.h"
#include "app/session/game_session.h"
#include "game/screens/game_mng.h"
#include "scene/printable.h"

namespace snapsum {

namespace {

using Json = nlohmann::ordered_json;

// The indent of -1 keeps the value on one line, as output read line by line needs. The replace
// handler matters too: by default dump() throws on ill-formed UTF-8.
std::string Dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A blank line gives an empty vector, which the caller must skip, since Interpreter::Run reads
// words[0].
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Turns away NaN and the infinities as well as unreadable text, so that none of them reaches a
// touch's position or movement.
std::optional<float> ParseFiniteFloat(const std::string& text) {
    const std::optional<float> value = ParseFloat(text);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

// A word of the script as an error line shows it, quoted.
std::string Quoted(std::string_view word) {
    std::string quoted = "'";
    quoted += Printable(word, kShownInput);
    quoted += '\'';
    return quoted;
}

// A frame count as a whole number; past 10^18, only that it is.
std::string FramesText(double frames) {
    constexpr double kLargest = 1e18;
    // Written as a negated test so that NaN lands here too. Below 10^18 the cast fits a long long,
    // whose limit is about 9.22 * 10^18; casting a double beyond that limit is undefined.
    if (!(frames < kLargest)) {
        return "more than 10^18";
    }
    return std::to_string(static_cast<long long>(frames));
}

// A failed command: its message, without the line number.
struct Failure {
    std::string message;
};

// Carries out one command at a time. It holds references to the session and the output stream, so
// both must outlive it, and it keeps nothing of its own between commands: what one command leaves
// for the next is in the session or the game.
class Interpreter {
public:
    Interpreter(GameSession& session, std::ostream& out, const ScriptLimits& limits)
        : session_(session), out_(out), limits_(limits) {}

    // Empty on success.
    std::optional<Failure> Run(const std::vector<std::string>& words) {
        // `words` must hold at least the command. With nothing after it, `args` is simply empty.
        const std::string& command = words[0];
        const std::vector<std::string> args(words.begin() + 1, words.end());
        if (command == "frame") {
            return Frame(args);
        }
        if (command == "wait") {
            return Wait(args);
        }
        if (command == "tap" || command == "press" || command == "release") {
            return Button(command, args);
        }
        if (command == "touch") {
            return Touch(args);
        }
        if (command == "call") {
            return Call(args);
        }
        if (command == "state") {
            if (!args.empty()) {
                return Failure{"state takes no argument"};
            }
            // StateText returns a finished JSON object on one line, so it is pasted in as it
            // stands; putting it through Json as a string would escape it.
            out_ << "{\"state\":" << StateText(session_) << "}\n";
            return std::nullopt;
        }
        return Failure{"unknown command " + Quoted(command)};
    }

private:
    // Reads the optional DT at `index`: 0 for frame, 1 for wait. The default is set first, so a
    // missing argument succeeds with it. Zero, which ParseSeconds accepts, is refused here.
    std::optional<Failure> Dt(const std::vector<std::string>& args, std::size_t index, double& dt) {
        dt = HeadlessRunner::kDefaultDt;
        if (args.size() <= index) {
            return std::nullopt;
        }
        const auto parsed = ParseSeconds(args[index]);
        if (!parsed || *parsed <= 0.0) {
            return Failure{"DT " + Quoted(args[index]) + " is not a positive number of seconds"};
        }
        dt = *parsed;
        return std::nullopt;
    }

    std::optional<Failure> Frame(const std::vector<std::string>& args) {
        if (args.size() > 1) {
            return Failure{"usage: frame [DT]"};
        }
        double dt = 0.0;
        if (auto failure = Dt(args, 0, dt)) {
            return failure;
        }
        session_.runner().Frame(dt);
        return std::nullopt;
    }

    std::optional<Failure> Wait(const std::vector<std::string>& args) {
        if (args.empty() || args.size() > 2) {
            return Failure{"usage: wait SECONDS [DT]"};
        }
        const auto seconds = ParseSeconds(args[0]);
        if (!seconds) {
            return Failure{"SECONDS " + Quoted(args[0]) + " is not a number of seconds"};
        }
        double dt = 0.0;
        if (auto failure = Dt(args, 1, dt)) {
            return failure;
        }
        // The limit goes to the runner, which answers with whether it ran and how many frames the
        // wait comes to. The message below repeats the arguments as typed and sets that count
        // beside the limit.
        const HeadlessRunner::WaitOutcome outcome =
            session_.runner().Wait(*seconds, dt, limits_.maxWaitFrames);
        if (!outcome.ran) {
            std::string wait = "wait " + Printable(args[0], kShownInput);
            if (args.size() > 1) {
                wait += " " + Printable(args[1], kShownInput);
            }
            return Failure{wait + " would run " + FramesText(outcome.frames) + " frames; at most " +
                           FramesText(limits_.maxWaitFrames)};
        }
        return std::nullopt;
    }

    std::optional<Failure> Button(const std::string& command,
                                  const std::vector<std::string>& args) {
        if (args.size() != 1) {
            return Failure{"usage: " + command + " PATH"};
        }
        // The path and the button are checked here because the runner calls below give no result
        // that is looked at; a bad path has to be reported before them.
        const Node* node = session_.scene().Find(args[0]);
        if (node == nullptr) {
            return Failure{"no node at " + Quoted(args[0])};
        }
        if (node->button() == nullptr) {
            return Failure{Quoted(args[0]) + " is not a button"};
        }
        HeadlessRunner& runner = session_.runner();
        if (command == "tap") {
            runner.Tap(args[0]);
        } else if (command == "press") {
            runner.Press(args[0]);
        } else {
            runner.Release(args[0]);
        }
        return std::nullopt;
    }

    std::optional<Failure> Touch(const std::vector<std::string>& args) {
        if (args.size() != 2) {
            return Failure{"usage: touch X DX"};
        }
        const auto x = ParseFiniteFloat(args[0]);
        const auto dx = ParseFiniteFloat(args[1]);
        if (!x || !dx) {
            return Failure{"touch takes two numbers, X and DX"};
        }
        // The script chooses only X and the movement; the height is fixed at kSwipeAt.y.
        session_.runner().Touch({*x, kSwipeAt.y}, *dx);
        return std::nullopt;
    }

    std::optional<Failure> Call(const std::vector<std::string>& args) {
        // The published start-of-flow operations a script may run directly.
        static const std::map<std::string, std::function<void(GameMng&)>, std::less<>> kCalls{
            {"PlayGame", [](GameMng& game) { game.PlayGame(); }},
        };
        if (args.size() != 1) {
            return Failure{"usage: call NAME"};
        }
        // The table is the whole list of what `call` can reach. A new entry must also be added to
        // the "known" list in the message below.
        const auto found = kCalls.find(args[0]);
        if (found == kCalls.end()) {
            return Failure{"no operation " + Quoted(args[0]) + " to call (known: PlayGame)"};
        }
        if (GameMng* game = GameMng::Instance()) {
            found->second(*game);
        }
        return std::nullopt;
    }

    GameSession& session_;
    std::ostream& out_;
    ScriptLimits limits_;
};

}  // namespace

// A pair with a string first makes nlohmann-json build an object, {"log": "..."}, and not an
// array.
void JsonLog::Info(std::string_view line) {
    out_ << Dump(Json{{"log", std::string(line)}}) << '\n';
}

void StreamDiagnostics::Report(std::string_view line) {
    err_ << "snapsum: " << line << '\n';
}

int RunScriptLines(GameSession& session, std::istream& script, std::ostream& out, std::ostream& err,
                   const ScriptLimits& limits) {
    Interpreter interpreter(session, out, limits);
    std::string line;
    // Blank lines and comments are counted as well, so the number in an error matches the line in
    // the script.
    for (int number = 1; std::getline(script, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::vector<std::string> words = Words(line);
        // A '#' starts a comment only as the first character of the first word; later in a line it
        // is part of an argument.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        if (const auto failure = interpreter.Run(words)) {
            err << "snapsum: line " << number << ": " << failure->message << '\n';
            return 2;
        }
        // A command can succeed and still leave the session with a random error, so this is asked
        // after each one and reported against the line just run.
        if (const std::string error = session.randomError(); !error.empty()) {
            err << "snapsum: line " << number << ": " << error << '\n';
            return 2;
        }
        // Lets whoever reads the output see one command's lines before the next command runs.
        out.flush();
    }
    return 0;
}

int PlayScript(const SessionOptions& options, Store& store, Diagnostics& diagnostics,
               std::istream& script, std::ostream& out, std::ostream& err) {
    // Declared before the session that is created on them, so they are destroyed after it.
    MemoryAudio audio;
    RecordingUrlOpener urls;
    JsonLog log(out);
    const auto game = GameSession::Create(options, {store, audio, urls, log, diagnostics});
    return RunScriptLines(*game, script, out, err);
}

}  // namespace snapsum

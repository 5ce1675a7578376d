// The real program as a child process, for the tests that kill it or put its store in trouble:
// scripts that beat the best score game after game, a child that is always waited for with a
// deadline, and what the tests read back from the data directory.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/temp_dir.h"
#include "play/game_fixture.h"

extern char** environ;

namespace snapsum::fixtures {

// The longest any one run of the program is waited for.
inline constexpr std::chrono::milliseconds kRunLimit{30'000};

inline std::string SnapsumBinary() {
    const char* binary = std::getenv("SNAPSUM_BINARY");
    return binary == nullptr ? "" : binary;
}

// Games that each beat the best before them: from a best of `from`, `games` games scoring
// from + 1, from + 2, ..., each lost on the question after. The state is printed after every
// game over, or only after the last one (a state takes longer to print than a short game takes
// to play). Every question is 1 + 2 with its right answer on a button of its own, and each wait
// is one long frame (the program runs with --max-dt 1), so the best rises many times a second.
struct BeatingPlay {
    std::string script;
    std::vector<std::int32_t> draws;
};

enum class States { AfterEachGame, AfterTheLast };

inline BeatingPlay BeatTheBest(int from, int games, States states = States::AfterEachGame) {
    BeatingPlay play;
    int question = 0;
    const auto ask = [&play, &question]() {
        const int right = question++ % 4;
        const std::vector<std::int32_t> draws = SumDraws({1, 2}, right);
        play.draws.insert(play.draws.end(), draws.begin(), draws.end());
        return right;
    };
    for (int game = 1; game <= games; ++game) {
        play.script += "call PlayGame\n";
        for (int answer = 0; answer < from + game; ++answer) {
            play.script += "tap Play/Answers/" + std::to_string(ask()) + "\nframe 0.65\n";
        }
        play.script += "tap Play/Answers/" + std::to_string((ask() + 1) % 4) + "\nframe 0.6\n";
        if (states == States::AfterEachGame || game == games) {
            play.script += "state\n";
        }
    }
    return play;
}

// Writes the play's script and draws as STEM.txt and STEM.draws in `dir` and returns the
// program's arguments to play it with its store in `dataDir`.
inline std::vector<std::string> PlayArgs(const BeatingPlay& play, const std::filesystem::path& dir,
                                         const std::string& stem,
                                         const std::filesystem::path& dataDir) {
    const std::filesystem::path script = dir / (stem + ".txt");
    const std::filesystem::path draws = dir / (stem + ".draws");
    std::ofstream(script) << play.script;
    std::ofstream out(draws);
    for (const std::int32_t draw : play.draws) {
        out << draw << ' ';
    }
    return {SnapsumBinary(),
            "script",
            script.string(),
            "--data-dir",
            dataDir.string(),
            "--draws",
            draws.string(),
            "--ad-fill",
            "never",
            "--max-dt",
            "1"};
}

// How a child process ended.
struct ProcessEnd {
    enum class Kind { NotStarted, Exited, Signalled, Hung };
    Kind kind = Kind::NotStarted;
    int code = 0;  // the exit status or the signal

    bool ExitedWith(int status) const { return kind == Kind::Exited && code == status; }
    bool KilledBy(int signal) const { return kind == Kind::Signalled && code == signal; }
    std::string Describe() const {
        switch (kind) {
            case Kind::Exited:
                return "exited with status " + std::to_string(code);
            case Kind::Signalled:
                return "was killed by signal " + std::to_string(code) + " (" + ::strsignal(code) +
                       ")";
            case Kind::Hung:
                return "was still running at its deadline, so the test killed it";
            case Kind::NotStarted:
                break;
        }
        return "never started";
    }
};

// Runs until `done` holds or `limit` has passed, looking every millisecond; whether it held.
inline bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return done();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A program started with its standard input from a file (or a pipe the test writes to) and its
// output and errors into files. A child still running when the object goes is killed and
// reaped.
class ChildProcess {
public:
    struct Streams {
        std::filesystem::path in;  // empty: a pipe, fed with Send()
        std::filesystem::path out;
        std::filesystem::path err;
    };

    // Looks argv[0] up on PATH; `env` (NAME=VALUE) is added to the test's environment, replacing
    // a variable of the same name.
    ChildProcess(std::vector<std::string> argv, const Streams& streams,
                 const std::vector<std::string>& env = {}) {
        std::vector<std::string> environment = env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string variable = *entry;
            const std::string name = variable.substr(0, variable.find('=') + 1);
            const bool replaced = std::any_of(
                env.begin(), env.end(), [&name](const auto& e) { return e.starts_with(name); });
            if (!replaced) {
                environment.push_back(variable);
            }
        }
        Spawn(argv, environment, streams);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        CloseInput();
        if (Started() && !end_) {
            Kill();
            Wait(std::chrono::seconds(10));
        }
    }

    bool Started() const { return pid_ > 0; }
    const std::string& Problem() const { return problem_; }

    void Kill() const {
        if (Started() && !end_) {
            ::kill(pid_, SIGKILL);
        }
    }
    // Writes to the pipe; false when the child is gone or there is no pipe.
    bool Send(const std::string& text) const {
        std::string_view left = text;
        while (input_ >= 0 && !left.empty()) {
            const ssize_t wrote = ::write(input_, left.data(), left.size());
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote <= 0) {
                return false;
            }
            left.remove_prefix(static_cast<std::size_t>(wrote));
        }
        return input_ >= 0;
    }
    void CloseInput() {
        if (input_ >= 0) {
            ::close(input_);
            input_ = -1;
        }
    }
    // Whether it has ended, without waiting.
    bool Ended() { return !Started() || end_ || Reap(); }
    // Waits for the end, at most `limit`; a child still running then is killed.
    ProcessEnd Wait(std::chrono::milliseconds limit) {
        if (!Started()) {
            return {};
        }
        if (!PollUntil([this] { return Reap(); }, limit)) {
            ::kill(pid_, SIGKILL);
            PollUntil([this] { return Reap(); }, std::chrono::seconds(10));
            return {ProcessEnd::Kind::Hung, 0};
        }
        return *end_;
    }

private:
    void Spawn(std::vector<std::string>& argv, std::vector<std::string>& environment,
               const Streams& streams) {
        std::vector<char*> args;
        for (std::string& arg : argv) {
            args.push_back(arg.data());
        }
        args.push_back(nullptr);
        std::vector<char*> env;
        for (std::string& variable : environment) {
            env.push_back(variable.data());
        }
        env.push_back(nullptr);

        int pipeEnds[2] = {-1, -1};
        if (streams.in.empty()) {
            ::signal(SIGPIPE, SIG_IGN);  // a child that died must fail a Send, not the test
            if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
                problem_ = std::string("no pipe: ") + std::strerror(errno);
                return;
            }
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (streams.in.empty()) {
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, streams.in.c_str(), O_RDONLY,
                                             0);
        }
        constexpr int kOutput = O_WRONLY | O_CREAT | O_TRUNC;
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, streams.out.c_str(), kOutput,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, streams.err.c_str(), kOutput,
                                         0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = 0;
        const int error =
            ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), env.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (streams.in.empty()) {
            ::close(pipeEnds[0]);
            input_ = pipeEnds[1];
        }
        if (error != 0) {
            problem_ = "cannot start " + argv[0] + ": " + std::strerror(error);
            CloseInput();
            return;
        }
        pid_ = pid;
    }

    bool Reap() {
        if (end_) {
            return true;
        }
        int status = 0;
        pid_t done = 0;
        do {
            done = ::waitpid(pid_, &status, WNOHANG);
        } while (done < 0 && errno == EINTR);
        if (done == 0) {
            return false;
        }
        if (done < 0) {
            end_ = ProcessEnd{ProcessEnd::Kind::NotStarted, 0};
        } else if (WIFSIGNALED(status)) {
            end_ = ProcessEnd{ProcessEnd::Kind::Signalled, WTERMSIG(status)};
        } else {
            end_ = ProcessEnd{ProcessEnd::Kind::Exited, WEXITSTATUS(status)};
        }
        return true;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    std::optional<ProcessEnd> end_;
    std::string problem_;
};

inline std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The best of every state line the program printed whole (a killed one may have cut the last
// line short); `problem` names a whole line that is not a JSON object.
struct ReportedBests {
    std::vector<int> bests;
    std::string problem;
};

inline ReportedBests ReadReportedBests(const std::filesystem::path& out) {
    ReportedBests reported;
    const std::string text = ReadBytes(out);
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        const auto line =
            nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(start),
                                  text.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
        if (!line.is_object()) {
            reported.problem = "line " +
                               text.substr(start, std::min<std::size_t>(end - start, 80)) +
                               " is not a JSON object";
            return reported;
        }
        if (line.contains("state")) {
            reported.bests.push_back(line["state"].value("best", -1));
        }
    }
    return reported;
}

// What store.json holds: nothing yet, a whole store of the best score alone, or something
// broken (a partial file, another kind of file, a lost value).
struct StoreOnDisk {
    enum class Kind { Absent, Whole, Broken };
    Kind kind = Kind::Absent;
    int best = 0;
    std::string problem;

    std::string Describe() const {
        switch (kind) {
            case Kind::Absent:
                return "no store.json";
            case Kind::Whole:
                return "a best of " + std::to_string(best);
            case Kind::Broken:
                break;
        }
        return "a broken store.json: " + problem;
    }
};

inline StoreOnDisk ReadStore(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / "store.json";
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return {};
        }
        return {StoreOnDisk::Kind::Broken, 0, std::string("cannot stat: ") + std::strerror(errno)};
    }
    if (!S_ISREG(info.st_mode)) {
        return {StoreOnDisk::Kind::Broken, 0, "not a regular file"};
    }
    const std::string text = ReadBytes(file);
    const auto document = nlohmann::json::parse(text, nullptr, false);
    const bool whole = document.is_object() && document.size() == 1 &&
                       document.contains("Best Score") &&
                       document["Best Score"].is_number_integer();
    if (!whole) {
        return {StoreOnDisk::Kind::Broken, 0, "holds '" + text + "'"};
    }
    return {StoreOnDisk::Kind::Whole, document["Best Score"].get<int>(), ""};
}

// The names in the data directory other than the store's own three: the file, its lock and the
// temporary file a killed write may leave.
inline std::vector<std::string> StrayEntries(const std::filesystem::path& dataDir) {
    std::vector<std::string> strays;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir, missing)) {
        const std::string name = entry.path().filename().string();
        if (name != "store.json" && name != "store.lock" && name != "store.json.tmp") {
            strays.push_back(name);
        }
    }
    std::sort(strays.begin(), strays.end());
    return strays;
}

inline std::vector<std::string> Entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(dir, missing)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        all += (all.empty() ? "" : " | ") + line;
    }
    return all;
}

// Plays `games` games beating the best from `from` to the end, its files in `dir`: each game
// saved, not a word on standard error, and nothing left in the data directory but the file and
// its lock. It is also how a test knows that a store left behind is harmless to the next run.
inline ::testing::AssertionResult PlaysCleanly(const std::filesystem::path& dir,
                                               const std::filesystem::path& dataDir, int from,
                                               int games) {
    const auto args = PlayArgs(BeatTheBest(from, games), dir, "clean", dataDir);
    ChildProcess game(args, {dir / "clean.txt", dir / "clean.out", dir / "clean.err"});
    const ProcessEnd end = game.Wait(kRunLimit);
    const auto errors = Lines(dir / "clean.err");
    const auto reported = ReadReportedBests(dir / "clean.out");
    std::vector<int> expected;
    for (int played = 1; played <= games; ++played) {
        expected.push_back(from + played);
    }
    const StoreOnDisk store = ReadStore(dataDir);
    const auto entries = Entries(dataDir);
    if (!end.ExitedWith(0) || !errors.empty() || reported.bests != expected ||
        store.kind != StoreOnDisk::Kind::Whole || store.best != from + games ||
        entries != std::vector<std::string>{"store.json", "store.lock"}) {
        return ::testing::AssertionFailure()
               << "a clean run from a best of " << from << " " << end.Describe() << game.Problem()
               << ", printed " << errors.size() << " error lines (" << Joined(errors)
               << "), reported " << ::testing::PrintToString(reported.bests) << reported.problem
               << " for " << games << " games, and left " << store.Describe() << " among "
               << ::testing::PrintToString(entries);
    }
    return ::testing::AssertionSuccess();
}

// The environment for a program run under strace: LeakSanitizer cannot work under a tracer,
// and everything else AddressSanitizer does still does.
inline std::vector<std::string> WithoutLeakChecks() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
            "detect_leaks=0"};
}

// Why strace cannot trace a program here (not installed, ptrace forbidden), or nothing. Its
// output goes into `dir`.
inline std::string StraceProblem(const std::filesystem::path& dir) {
    ChildProcess probe({"strace", "-f", "-o", "/dev/null", "true"},
                       {"/dev/null", dir / "probe.out", dir / "probe.err"});
    if (!probe.Started()) {
        return probe.Problem() + " (scripts/deps.sh --test installs strace)";
    }
    const ProcessEnd end = probe.Wait(kRunLimit);
    if (!end.ExitedWith(0)) {
        return "strace cannot trace a program here (is ptrace forbidden?): it " + end.Describe() +
               ": " + Joined(Lines(dir / "probe.err"));
    }
    return "";
}

}  // namespace snapsum::fixtures

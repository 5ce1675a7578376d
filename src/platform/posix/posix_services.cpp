#include "platform/posix/posix_services.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/posix/unique_fd.h"
#include "scene/printable.h"

extern char** environ;

namespace snapsum {

class LinkReporter {
public:
    explicit LinkReporter(Diagnostics& diagnostics) : diagnostics_(&diagnostics) {}

    void Report(const std::string& line) {
        const std::lock_guard lock(mutex_);
        if (diagnostics_ != nullptr) {
            diagnostics_->Report(line);
        }
    }
    // After this no report is made; one being made is finished first.
    void Close() {
        const std::lock_guard lock(mutex_);
        diagnostics_ = nullptr;
    }

private:
    std::mutex mutex_;
    Diagnostics* diagnostics_;
};

namespace {

// More than any handler's name; the rest of an answer is not read into memory.
constexpr std::size_t kLongestAnswer = 4096;

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Why a link is not handed to the program, or empty when it may be.
std::string ProblemWithUrl(std::string_view url) {
    if (url.empty()) {
        return "it is empty";
    }
    if (url.front() == '-') {
        return "it would be taken for an option";
    }
    if (std::any_of(url.begin(), url.end(), IsControl)) {
        return "it contains a control character";
    }
    return {};
}

std::string ErrorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

std::string CannotOpen(std::string_view url, const std::string& why) {
    return "cannot open the link \"" + Printable(url, kShownInput) + "\": " + why;
}

// The child reads nothing of ours and its output goes to /dev/null, or its standard output to
// `out` when one is given: it can neither eat a script on standard input nor put its chatter
// on the terminal or into what we print.
class SpawnSetup {
public:
    explicit SpawnSetup(int out) {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (out >= 0) {
            posix_spawn_file_actions_adddup2(&actions_, out, STDOUT_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
        posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    const posix_spawn_file_actions_t* Actions() const { return &actions_; }
    const posix_spawnattr_t* Attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
};

// Starts `args` without a shell, its standard output to `out` (or /dev/null when -1). The
// child's pid, or nothing and why in `error`.
std::optional<pid_t> Start(std::vector<std::string> args, int out, std::string& error) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const SpawnSetup setup(out);
    pid_t child = 0;
    const int failed =
        posix_spawnp(&child, argv[0], setup.Actions(), setup.Attributes(), argv.data(), environ);
    if (failed != 0) {
        error = "cannot start " + args[0] + " (" + ErrorText(failed) + ")";
        return std::nullopt;
    }
    return child;
}

// Waits for the child to end and reaps it: empty when it exited with status 0, else how it ended.
std::string WaitToEnd(pid_t child, const std::string& program) {
    int status = 0;
    pid_t done = 0;
    do {
        done = ::waitpid(child, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done != child) {
        return {};  // reaped by someone else: how it ended is not known
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        return program + " exited with status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return program + " was ended by signal " + std::to_string(WTERMSIG(status));
    }
    return {};
}

// The scheme of a link form: "market" of "market://details?id=".
std::string SchemeOf(const std::string& prefix) {
    return prefix.substr(0, prefix.find(':'));
}

// Whether `program query default x-scheme-handler/SCHEME` names a handler: it exits with status
// 0 and prints something. A program that cannot be run names none.
bool HasHandler(const std::string& program, const std::string& scheme) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    std::string error;
    const std::optional<pid_t> child =
        Start({program, "query", "default", "x-scheme-handler/" + scheme}, writeEnd.Get(), error);
    writeEnd.Close();
    if (!child) {
        return false;
    }
    std::string answer;
    char buffer[512];
    for (;;) {
        const ssize_t got = ::read(readEnd.Get(), buffer, sizeof buffer);
        if (got > 0) {
            const auto room = kLongestAnswer - std::min(kLongestAnswer, answer.size());
            answer.append(buffer, std::min(room, static_cast<std::size_t>(got)));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    readEnd.Close();
    const bool exitedWell = WaitToEnd(*child, program).empty();
    const bool named = answer.find_first_not_of(" \t\r\n") != std::string::npos;
    return exitedWell && named;
}

// The body of a link's thread.
void OpenToEnd(const std::shared_ptr<LinkReporter>& reporter, const std::string& url,
               const std::optional<LinkFallback>& fallback, const LinkPrograms& programs) {
    std::string target = url;
    if (fallback && url.starts_with(fallback->appPrefix) &&
        !HasHandler(programs.query, SchemeOf(fallback->appPrefix))) {
        target = fallback->webPrefix + url.substr(fallback->appPrefix.size());
    }
    std::string error;
    const std::optional<pid_t> child = Start({programs.open, target}, -1, error);
    if (child) {
        error = WaitToEnd(*child, programs.open);
    }
    if (!error.empty()) {
        reporter->Report(CannotOpen(target, error));
    }
}

void WriteLine(std::string line) {
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

PosixUrlOpener::PosixUrlOpener(Diagnostics& diagnostics, std::optional<LinkFallback> fallback,
                               LinkPrograms programs)
    : reporter_(std::make_shared<LinkReporter>(diagnostics)),
      fallback_(std::move(fallback)),
      programs_(std::move(programs)) {}

PosixUrlOpener::~PosixUrlOpener() {
    // A thread still waiting for its program keeps waiting and reaps it; it reports nothing.
    reporter_->Close();
}

void PosixUrlOpener::OpenUrl(std::string_view url) {
    if (const std::string problem = ProblemWithUrl(url); !problem.empty()) {
        reporter_->Report("not opening the link \"" + Printable(url, kShownInput) +
                          "\": " + problem);
        return;
    }
    try {
        std::thread(OpenToEnd, reporter_, std::string(url), fallback_, programs_).detach();
    } catch (const std::system_error& error) {
        reporter_->Report(CannotOpen(url, std::string("no thread to open it on: ") + error.what()));
    }
}

void StderrDiagnostics::Report(std::string_view line) {
    WriteLine("snapsum: " + std::string(line));
}

void StderrLog::Info(std::string_view line) {
    WriteLine(std::string(line));
}

}  // namespace snapsum

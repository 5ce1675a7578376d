#include "platform/posix/posix_services.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include "scene/printable.h"

extern char** environ;

namespace snapsum {

namespace {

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

// The child reads nothing of ours and writes only to standard error, so it can neither eat a
// script on standard input nor mix its chatter into what we print on standard output.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions_, STDERR_FILENO, STDOUT_FILENO);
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

void WriteLine(std::string line) {
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

PosixUrlOpener::PosixUrlOpener(Diagnostics& diagnostics, std::string program)
    : diagnostics_(diagnostics), program_(std::move(program)) {}

PosixUrlOpener::~PosixUrlOpener() {
    ReapFinished();
}

void PosixUrlOpener::OpenUrl(std::string_view url) {
    ReapFinished();
    if (const std::string problem = ProblemWithUrl(url); !problem.empty()) {
        diagnostics_.Report("not opening the link \"" + Printable(url, kShownInput) +
                            "\": " + problem);
        return;
    }
    std::string program = program_;
    std::string argument(url);
    char* const argv[] = {program.data(), argument.data(), nullptr};
    const SpawnSetup setup;
    pid_t child = 0;
    const int error =
        posix_spawnp(&child, program_.c_str(), setup.Actions(), setup.Attributes(), argv, environ);
    if (error != 0) {
        diagnostics_.Report("cannot open the link \"" + Printable(url, kShownInput) +
                            "\": cannot start " + program_ + " (" +
                            std::error_code(error, std::generic_category()).message() + ")");
        return;
    }
    children_.push_back(child);
}

void PosixUrlOpener::ReapFinished() {
    std::erase_if(children_, [](pid_t child) {
        int status = 0;
        pid_t done = 0;
        do {
            done = ::waitpid(child, &status, WNOHANG);
        } while (done < 0 && errno == EINTR);
        return done != 0;  // finished, or no longer ours to wait for
    });
}

void StderrDiagnostics::Report(std::string_view line) {
    WriteLine("snapsum: " + std::string(line));
}

void StderrLog::Info(std::string_view line) {
    WriteLine(std::string(line));
}

}  // namespace snapsum

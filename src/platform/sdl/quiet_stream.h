// Points a standard stream at /dev/null for a scope. System libraries write their own complaints
// to standard error while SDL probes for a display or a sound card (ALSA writes several lines
// when there is no card), and a library may chatter on standard output; the game reports one line
// of its own instead, and a window has nothing to say on standard output.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace snapsum {

class QuietStream {
public:
    explicit QuietStream(int fd) : fd_(fd), saved_(::fcntl(fd, F_DUPFD_CLOEXEC, 0)) {
        // What was written before the scope goes where it was meant to.
        std::fflush(nullptr);
        const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && sink >= 0) {
            ::dup2(sink, fd_);
        }
        if (sink >= 0) {
            ::close(sink);
        }
    }
    QuietStream(const QuietStream&) = delete;
    QuietStream& operator=(const QuietStream&) = delete;
    ~QuietStream() {
        std::fflush(nullptr);
        if (saved_ >= 0) {
            ::dup2(saved_, fd_);
            ::close(saved_);
        }
    }

private:
    int fd_;
    int saved_;
};

class QuietStderr : public QuietStream {
public:
    QuietStderr() : QuietStream(STDERR_FILENO) {}
};

class QuietStdout : public QuietStream {
public:
    QuietStdout() : QuietStream(STDOUT_FILENO) {}
};

}  // namespace snapsum

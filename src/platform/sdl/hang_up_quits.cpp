#include "platform/sdl/hang_up_quits.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace snapsum {

namespace {

// The pipe's end the handler writes to; -1 while no handler is installed.
std::atomic<int> hangUpEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads it");

constexpr char kHangUp = 'h';
constexpr char kStop = 's';

void OnHangUp(int) {
    const int saved = errno;
    const char byte = kHangUp;
    // Non-blocking: a flood of hang-ups fills the pipe and the rest are dropped, one is enough.
    [[maybe_unused]] const ssize_t ignored = ::write(hangUpEnd.load(), &byte, 1);
    errno = saved;
}

void PushQuitAtEachHangUp(int readEnd, int wakeEnd) {
    // The signals are the main thread's: one taken here would not end its wait.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        sigaddset(&signals, signal);
    }
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    for (;;) {
        char byte = 0;
        const ssize_t got = ::read(readEnd, &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || byte != kHangUp) {
            return;
        }
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        if (wakeEnd >= 0) {
            const char wake = kHangUp;
            [[maybe_unused]] const ssize_t ignored = ::write(wakeEnd, &wake, 1);
        }
    }
}

}  // namespace

HangUpQuits::HangUpQuits(int wakeEnd) {
    if (SDL_GetHintBoolean(SDL_HINT_NO_SIGNAL_HANDLERS, SDL_FALSE) ||
        ::sigaction(SIGHUP, nullptr, &previous_) != 0 || (previous_.sa_flags & SA_SIGINFO) != 0 ||
        previous_.sa_handler != SIG_DFL) {
        return;
    }
    if (::pipe2(ends_, O_CLOEXEC) != 0) {
        ends_[0] = ends_[1] = -1;
        return;
    }
    ::fcntl(ends_[1], F_SETFL, O_NONBLOCK);
    waiter_ = std::thread(PushQuitAtEachHangUp, ends_[0], wakeEnd);
    hangUpEnd.store(ends_[1]);
    struct sigaction action {};
    action.sa_handler = OnHangUp;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    installed_ = ::sigaction(SIGHUP, &action, nullptr) == 0;
}

HangUpQuits::~HangUpQuits() {
    if (installed_) {
        ::sigaction(SIGHUP, &previous_, nullptr);
    }
    hangUpEnd.store(-1);
    if (waiter_.joinable()) {
        const char byte = kStop;
        if (::write(ends_[1], &byte, 1) != 1) {
            ::close(ends_[1]);  // the end of the pipe ends the thread as well
            ends_[1] = -1;
        }
        waiter_.join();
    }
    for (const int end : ends_) {
        if (end >= 0) {
            ::close(end);
        }
    }
}

}  // namespace snapsum

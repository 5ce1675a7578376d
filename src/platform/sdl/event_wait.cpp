/*
 * Waits for the next SDL event, through SDL's own wait until Watch finds an X11 connection, then
 * by polling that socket together with a pipe. Next checks SDL's queue before each poll, and bytes
 * in the pipe merely end the poll so that the queue is checked again.
 */
#include "platform/sdl/event_wait.h"

#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace snapsum {

EventWait::EventWait() {
    // Non-blocking, so that Drain stops at an empty pipe instead of hanging.
    if (::pipe2(ends_, O_CLOEXEC | O_NONBLOCK) != 0) {
        ends_[0] = ends_[1] = -1;
    }
}

EventWait::~EventWait() {
    for (const int end : ends_) {
        if (end >= 0) {
            ::close(end);
        }
    }
}

void EventWait::Watch(SDL_Window& window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Without the pipe, a poll could sleep through events pushed by other threads, so SDL keeps
    // waiting.
    if (ends_[0] >= 0 && SDL_GetWindowWMInfo(&window, &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr) {
        connection_ = ConnectionNumber(info.info.x11.display);
    }
#else
    static_cast<void>(window);
#endif
}

void EventWait::Drain() const {
    std::array<char, 64> bytes{};
    while (::read(ends_[0], bytes.data(), bytes.size()) > 0) {
    }
}

bool EventWait::Next(SDL_Event& event, int ms) {
    if (connection_ < 0) {
        return (ms < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, ms)) != 0;
    }
    const std::uint64_t start = SDL_GetTicks64();
    for (;;) {
        // Reads what the server has sent (and sends what is queued for it), and turns SIGINT and
        // SIGTERM into a quit event.
        SDL_PumpEvents();
        const int got = SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (got != 0) {
            return got > 0;
        }
        int left = -1;
        if (ms >= 0) {
            const std::uint64_t spent = SDL_GetTicks64() - start;
            if (spent >= static_cast<std::uint64_t>(ms)) {
                return false;
            }
            // Wake-ups without an event don't extend the wait: with `ms` 100 and 30 spent, 70
            // remain.
            left = ms - static_cast<int>(spent);
        }
        std::array<pollfd, 2> fds{{{connection_, POLLIN, 0}, {ends_[0], POLLIN, 0}}};
        // Interrupted by a signal: the pump above turns it into an event.
        if (::poll(fds.data(), fds.size(), left) < 0 && errno != EINTR) {
            return false;
        }
        // Left unread, the bytes would make every later poll return at once.
        if ((fds[1].revents & POLLIN) != 0) {
            Drain();
        }
    }
}

}  // namespace snapsum

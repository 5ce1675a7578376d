// A hang-up (SIGHUP: the terminal or session that started the game went away) closes the window
// as SIGTERM and SIGINT do: SDL turns those into a quit event, and this turns SIGHUP into one
// too, so the game ends as at the window's close button, with its state written and status 0.
#pragma once

#include <signal.h>

#include <thread>

namespace snapsum {

// For its lifetime, while SDL's events are running. The handler only writes a byte to a pipe (what
// a signal handler may do); a thread of its own reads it, pushes the quit event and writes a byte
// to `wakeEnd` (when not -1: the window's EventWait), which wakes the window however it sleeps,
// even when the signal lands just before it starts to wait. A
// SIGHUP that is not at its default (ignored under nohup, or handled by someone else) is left as
// it is, as SDL does with the others; so it is with SDL_HINT_NO_SIGNAL_HANDLERS.
class HangUpQuits {
public:
    explicit HangUpQuits(int wakeEnd);
    HangUpQuits(const HangUpQuits&) = delete;
    HangUpQuits& operator=(const HangUpQuits&) = delete;
    ~HangUpQuits();

private:
    int ends_[2] = {-1, -1};
    struct sigaction previous_ {};
    bool installed_ = false;
    std::thread waiter_;
};

}  // namespace snapsum

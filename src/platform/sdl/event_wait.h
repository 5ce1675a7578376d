// The window's wait for its next event.
//
// SDL's own wait, on X11, wakes itself for each event that comes while it waits, even one it
// takes on the waiting thread: it sends the window a message over a second connection to the X
// server that nothing else uses and nothing reads. The server may handle that message after the
// window is gone (a key that closes the window is such an event, and the window is destroyed in
// the same turn of the loop), and its BadWindow error then comes back when SDL closes that
// connection at the very end: Xlib's default handler prints it and exits with status 1. So on
// X11 the window waits on the display's connection itself and asks SDL only for the events
// already there, which never sends that message; on other systems it is SDL's wait.
#pragma once

#include <SDL.h>

namespace snapsum {

// Made before anything that may wake it (WakeEnd), and kept until all of those are gone.
class EventWait {
public:
    EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;
    ~EventWait();

    // From now on waits on the window's own connection where it has one (X11).
    void Watch(SDL_Window& window);

    // Takes the next event, waiting up to `ms` milliseconds for it (for ever when negative).
    // Returns false when none came in time, or when SDL's events have failed.
    bool Next(SDL_Event& event, int ms);

    // A byte written here from any thread, after it has pushed an event, ends a wait under way
    // or the next one (SDL's own wait is woken by the push itself).
    int WakeEnd() const { return ends_[1]; }

private:
    void Drain() const;

    int connection_ = -1;  // the X display's socket, or -1 while SDL waits
    int ends_[2] = {-1, -1};
};

}  // namespace snapsum

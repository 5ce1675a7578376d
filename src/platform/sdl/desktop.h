// The desktop front end: a window over the layout canvas that draws the scene, turns the mouse,
// fingers and keys into the scene's input, and wakes the frame loop (scene/wake_loop.h) as it
// says, sleeping while nothing moves.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "draw/scene_drawer.h"
#include "scene/key_target.h"
#include "scene/scene.h"

namespace snapsum {

struct DesktopOptions {
    std::string title = "Snapsum";
    int width = 540;  // the window's size in screen points; it can be resized
    int height = 960;
    bool vsync = true;
    // Close after this many display frames of time, whether frames ran or the window slept; 0
    // runs until the window closes.
    std::uint64_t maxFrames = 0;
};

struct DesktopHooks {
    PictureLibrary pictures;
    KeyHandler keys;                   // what a key press does, by its name
    std::function<void()> afterFrame;  // after every frame ran, before it is drawn
    std::function<void()> firstShown;  // once, after the first frame is presented
    std::function<bool()> busy;        // more work that keeps frames running
    // Timed work of the front end's own that needs no frame (closing the sound device): the
    // window, when it would sleep longer, wakes after `timedIn()` seconds and calls `timed`.
    std::function<double()> timedIn;
    std::function<void()> timed;
};

// SDL's video and SDL2_ttf, for the life of the game. Opened first: without a display there is no
// game to make, and nothing more to say than that.
class DesktopVideo {
public:
    DesktopVideo() = default;
    DesktopVideo(const DesktopVideo&) = delete;
    DesktopVideo& operator=(const DesktopVideo&) = delete;
    ~DesktopVideo();

    // False after `error` says in one line why no window can be had (no display, no text).
    bool Open(std::string& error);

private:
    bool video_ = false;
    bool ttf_ = false;
};

// Runs with a DesktopVideo open. Keys go to `hooks.keys` by the names the browser gives them; one
// that asks to leave (Escape on the start screen) closes the window. Ctrl+Q and the window's close
// button close it anywhere, and so do SIGHUP, SIGTERM and SIGINT. Launches the scene if it is not
// launched yet. Returns 0 when the window is closed (or after `maxFrames` display frames), or 1
// after one line on `err` when no window or no font can be had.
int RunDesktop(const DesktopOptions& options, Scene& scene, const DesktopHooks& hooks,
               std::ostream& err);

}  // namespace snapsum

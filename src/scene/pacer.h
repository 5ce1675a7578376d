// When a front end runs frames, and which: the one pacing of the frame loop that the window, the
// page and the headless runner share. A front end waits in its own way (the window for events
// with a timeout, the page on a timer or an animation frame, the headless runner on its virtual
// clock) for what Next() says, then tells Wake() how long it waited and whether input woke it.
// Time that passed asleep is caught up in frames that take no input, so that input lands after
// that time, in a frame of ordinary length, as it would have had frames run all along.
#pragma once

#include <cstdint>
#include <functional>

#include "scene/input_mapper.h"
#include "scene/scene.h"

namespace snapsum {

class Pacer {
public:
    // The longest frame of a catch-up: 8 fixed-rate steps of 50 Hz, so that none is dropped.
    static constexpr double kCatchUpDt = 0.16;
    static constexpr double kDefaultFrameSeconds = 1.0 / 60.0;

    // What a front end waits for before it next wakes the pacer.
    struct Wait {
        enum class Kind : std::uint8_t {
            frame,  // the next display frame: something moves (input may come sooner)
            due,    // timed work, `seconds` after the last frame (input may come sooner)
            input,  // nothing is due: only input, or the front end's own timed work
        };
        Kind kind = Kind::input;
        double seconds = 0.0;  // for `due`: from the last frame, at least 0
        double at = 0.0;       // for `due`: the same moment on the scene's clock
    };

    explicit Pacer(double frameSeconds = kDefaultFrameSeconds) : frameSeconds_(frameSeconds) {}

    // The length of an ordinary frame: one display frame.
    void SetFrameSeconds(double seconds) { frameSeconds_ = seconds; }
    double frameSeconds() const { return frameSeconds_; }

    // After a frame, or before the first: what to wait for. `busy` is what only the front end
    // knows of that wants frames at the display's rate (a picture to draw again, a pointer held,
    // input to hand over); the scene's own comes from its NextFrameDue().
    Wait Next(const Scene& scene, bool busy);
    // The front end will run no frames for a while (hidden): its next frame counts one display
    // frame, as the first does, not the time it was away.
    void Rest() { mode_ = Mode::fresh; }
    // The wait ended `elapsed` seconds after the last frame, woken by input (or anything else
    // that may change a frame) when `byInput`, else by its timer. Runs the frames of the wake:
    // after a wait for timed work, frames of at most kCatchUpDt that take no input bring the
    // clock to where it would stand one display frame ago (to the due time at least when the
    // timer woke it, one frame past it at most); then one frame, of ordinary length, takes what
    // `input` holds. Otherwise that one frame alone: the time since the last frame while frames
    // run one after another, else one display frame. `afterFrame` runs after each frame.
    void Wake(Scene& scene, InputMapper& input, double elapsed, bool byInput,
              const std::function<void()>& afterFrame = {});

private:
    enum class Mode : std::uint8_t { fresh, running, due, idle };

    Mode mode_ = Mode::fresh;
    double gap_ = 0.0;  // for `due`: from the last frame to the due time
    double frameSeconds_;
};

// Brings the scene's clock to `until` as a wake after timed work does, running `frame(dt)` for
// each frame: frames of at most Pacer::kCatchUpDt up to the last one, then an ordinary frame of
// `step` ending at `until`, so that what comes due then starts in a frame of the usual length.
// Stops early when a frame leaves a modal covering the scene (no scene time passes under it).
void CatchUpClock(Scene& scene, double until, double step,
                  const std::function<void(double dt)>& frame);

}  // namespace snapsum

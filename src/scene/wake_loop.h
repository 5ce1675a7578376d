// The frame loop of a front end that sleeps while nothing moves, driven one wake at a time: the
// window's blocking loop and the page's animation-frame and timer callbacks both call Wake(), with
// the time on their own clock and whether input woke them, and wait for what it returns. The loop
// owns the input mapper (the front end feeds it its events), the pacer and the picture: it runs
// the wake's frames, then has the front end present the scene when what it shows has changed or
// the last picture cannot be kept, and says what is pending. A front end gives it only the time,
// its input, and how to present.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "scene/geometry.h"
#include "scene/input_mapper.h"
#include "scene/pacer.h"
#include "scene/scene.h"

namespace snapsum {

class WakeLoop {
public:
    // Around the canvas until the scene has a background of its own.
    static constexpr Colour kDefaultBackdrop = Colour::Bytes(238, 241, 246);

    using Kind = Pacer::Wait::Kind;
    // What the front end waits for before it next wakes the loop; input may always come sooner.
    struct Wait {
        Kind kind = Kind::input;  // a display frame, a due time, or only input
        double seconds = 0.0;     // for `due`: from the last wake, at least 0
        double at = 0.0;          // for `due`: the same moment on the front end's clock
    };
    // The picture the front end is to present: the scene as it stands now.
    struct Picture {
        Colour backdrop = kDefaultBackdrop;  // around the canvas when the scene has none of its own
        // The last picture cannot be kept (resized, shown again, its textures lost): everything
        // is drawn afresh, nothing reused from it.
        bool whole = false;
    };
    using Present = std::function<void(const Picture&)>;

    WakeLoop(Scene& scene, Present present, double frameSeconds = Pacer::kDefaultFrameSeconds)
        : scene_(scene), present_(std::move(present)), pacer_(frameSeconds) {}

    // Where the front end's events go (pointers in canvas units, the keys' taps and swipes).
    InputMapper& input() { return input_; }
    // The length of an ordinary frame: one display frame.
    void SetFrameSeconds(double seconds) { pacer_.SetFrameSeconds(seconds); }
    double frameSeconds() const { return pacer_.frameSeconds(); }
    // Work of the front end's own that keeps frames at the display's rate while it returns true.
    void SetBusy(std::function<bool()> busy) { busy_ = std::move(busy); }
    // Runs after every frame, before the picture is presented.
    void SetAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }

    // The last picture cannot be kept: the next wake presents the scene whole.
    void Redraw() { dirty_ = true; }
    // Hidden, the loop runs no frames and passes no scene time, and held pointers are let go
    // without a click; its next frame counts one display frame. Shown (again), it presents whole.
    void SetVisible(bool visible);
    bool visible() const { return visible_; }

    // What keeps frames at the display's rate besides the scene's own: a picture to present,
    // input held or to hand over, the front end's own work.
    bool Pending() const;
    // Whether a frame is wanted at once (pending, or the scene moves), whatever was waited for.
    bool FrameWanted() const { return visible_ && (Pending() || scene_.NextFrameDue().now()); }
    // Before the first wake, or after events that did not wake the loop: what to wait for.
    // While hidden, only input (the front end shows the loop again first).
    Wait Next();
    // The wait ended at `now` (seconds on the front end's clock), woken by input (or anything
    // else that may change a frame) when `byInput`, else by its timer or the display frame: runs
    // the wake's frames as the pacer says, presents the scene when what it shows has changed,
    // and returns what to wait for next. Nothing runs while hidden.
    Wait Wake(double now, bool byInput);

    // Frames run so far.
    std::uint64_t frames() const { return frames_; }

private:
    Scene& scene_;
    Present present_;
    std::function<bool()> busy_;
    std::function<void()> afterFrame_;
    InputMapper input_;
    Pacer pacer_;
    double lastWake_ = 0.0;
    std::uint64_t drawnRevision_ = 0;
    std::uint64_t frames_ = 0;
    bool visible_ = true;
    bool dirty_ = true;
};

}  // namespace snapsum

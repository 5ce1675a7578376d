#include "scene/pacer.h"

#include <algorithm>

namespace snapsum {

namespace {

// The long frames of a catch-up, none of them taking input: until the clock stands `step` short
// of `until`, or a modal covers the scene.
void CatchUpFrames(Scene& scene, double until, double step,
                   const std::function<void(double dt)>& frame) {
    while (scene.clock() < until - step - kClockSlack && !scene.Covered()) {
        frame(std::min(Pacer::kCatchUpDt, until - step - scene.clock()));
    }
}

}  // namespace

Pacer::Wait Pacer::Next(const Scene& scene, bool busy) {
    const FrameDue due = scene.NextFrameDue();
    Wait wait;
    if (busy || due.now()) {
        // The first frame counts one display frame; later ones the time since the one before.
        mode_ = mode_ == Mode::fresh ? Mode::fresh : Mode::running;
        wait.kind = Wait::Kind::frame;
    } else if (due.kind == FrameDue::Kind::at) {
        mode_ = Mode::due;
        gap_ = std::max(due.time - scene.clock(), 0.0);
        wait = {Wait::Kind::due, gap_, due.time};
    } else {
        mode_ = Mode::idle;
    }
    return wait;
}

void Pacer::Wake(Scene& scene, InputMapper& input, double elapsed, bool byInput,
                 const std::function<void()>& afterFrame) {
    double dt = frameSeconds_;
    if (mode_ == Mode::running) {
        dt = std::max(elapsed, 0.0);
    } else if (mode_ == Mode::due) {
        // A wake by the timer, however early by a hair, reaches the due time; what lies past it
        // (a late wake) is not stepped through.
        const double reach = byInput ? elapsed : std::max(elapsed, gap_);
        const double until = scene.clock() + std::clamp(reach, 0.0, gap_ + frameSeconds_);
        CatchUpFrames(scene, until, frameSeconds_, [&scene, &afterFrame](double frameDt) {
            scene.Frame(frameDt);
            if (afterFrame) {
                afterFrame();
            }
        });
        dt = std::max(until - scene.clock(), 0.0);
    }
    mode_ = Mode::running;
    RunFrameWithInput(input, scene, dt);
    if (afterFrame) {
        afterFrame();
    }
}

void CatchUpClock(Scene& scene, double until, double step,
                  const std::function<void(double dt)>& frame) {
    CatchUpFrames(scene, until, step, frame);
    if (scene.clock() < until - kClockSlack && !scene.Covered()) {
        frame(until - scene.clock());
    }
}

}  // namespace snapsum

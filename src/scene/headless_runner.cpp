#include "scene/headless_runner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace snapsum {

HeadlessRunner::WaitOutcome HeadlessRunner::Wait(double seconds, double dt, int maxFrames) {
    WaitOutcome outcome;
    // Written to take NaN as no time.
    if (!(seconds > 0.0)) {
        return outcome;
    }
    const double sceneDt = std::min(dt, scene_.settings().maxDt);
    if (!(sceneDt > 0.0)) {
        outcome.frames = std::numeric_limits<double>::infinity();
        outcome.ran = false;
        return outcome;
    }
    // Counted, not summed, so 0.65 s of 1/60 s frames is 39 frames on every machine.
    outcome.frames = std::max(1.0, std::ceil(seconds / sceneDt - 1e-9));
    if (outcome.frames > maxFrames) {
        outcome.ran = false;
        return outcome;
    }
    const auto frames = static_cast<int>(outcome.frames);
    if (pace_ == Pace::onDemand) {
        WaitOnDemand(frames, dt);
        return outcome;
    }
    for (int i = 0; i < frames; ++i) {
        Frame(dt);
    }
    return outcome;
}

void HeadlessRunner::WaitOnDemand(int frames, double dt) {
    const double step = std::min(dt, scene_.settings().maxDt);
    const double target = scene_.clock() + frames * step;
    // Every turn runs at least one frame or ends the wait, and a wait runs at most its frames.
    for (int turns = 0; turns < frames && scene_.clock() < target - kClockSlack; ++turns) {
        const FrameDue due = scene_.NextFrameDue();
        if (scene_.Covered()) {
            // No scene time passes under a modal: what is due now runs, the rest of the wait
            // passes with nothing to do.
            if (!due.now()) {
                return;
            }
            Frame(dt);
        } else if (due.now()) {
            Frame(dt);
        } else {
            CatchUpClock(scene_,
                         due.kind == FrameDue::Kind::at ? std::min(due.time, target) : target, step,
                         [this](double frameDt) { Frame(frameDt); });
        }
    }
}

void CatchUpClock(Scene& scene, double until, double step,
                  const std::function<void(double dt)>& frame) {
    while (scene.clock() < until - step - kClockSlack && !scene.Covered()) {
        frame(std::min(HeadlessRunner::kCatchUpDt, until - step - scene.clock()));
    }
    if (scene.clock() < until - kClockSlack && !scene.Covered()) {
        frame(until - scene.clock());
    }
}

void HeadlessRunner::Tap(const std::string& path) {
    scene_.QueuePointer({PointerEvent::Kind::press, 0, {}, path});
    scene_.QueuePointer({PointerEvent::Kind::release, 0, {}, path});
    Frame();
}

void HeadlessRunner::Press(const std::string& path) {
    scene_.QueuePointer({PointerEvent::Kind::press, 0, {}, path});
    Frame();
}

void HeadlessRunner::Release(const std::string& path) {
    scene_.QueuePointer({PointerEvent::Kind::release, 0, {}, path});
    Frame();
}

void HeadlessRunner::Touch(float x, float dx) {
    const snapsum::Touch moving{0, TouchPhase::moved, {x, 960.0f}, {dx, 0.0f}};
    // Bounded: a paused loop runs no fixed-rate step, so give up after a second of frames.
    for (int i = 0; i < 60; ++i) {
        scene_.SetTouches({moving});
        Frame();
        if (scene_.fixedStepsLastFrame() > 0) {
            break;
        }
    }
    scene_.SetTouches({snapsum::Touch{0, TouchPhase::ended, {x, 960.0f}, {}}});
}

}  // namespace snapsum

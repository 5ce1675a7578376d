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
    pacer_.SetFrameSeconds(step);
    // Every turn runs at least one frame or ends the wait, and a wait runs at most its frames.
    for (int turns = 0; turns < frames && scene_.clock() < target - kClockSlack; ++turns) {
        const Pacer::Wait wait = pacer_.Next(scene_, false);
        if (wait.kind == Pacer::Wait::Kind::frame) {
            Frame(dt);
        } else if (scene_.Covered()) {
            // No scene time passes under a modal: the rest of the wait passes with nothing to do.
            return;
        } else {
            CatchUpClock(scene_,
                         wait.kind == Pacer::Wait::Kind::due ? std::min(wait.at, target) : target,
                         step, [this](double frameDt) { Frame(frameDt); });
        }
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

void HeadlessRunner::Touch(Vec2 at, float dx) {
    const snapsum::Touch moving{0, TouchPhase::moved, at, {dx, 0.0f}};
    // Bounded: a paused loop runs no fixed-rate step, so give up after a second of frames.
    for (int i = 0; i < InputMapper::kSwipeMaxFrames; ++i) {
        scene_.SetTouches({moving});
        Frame();
        if (scene_.fixedStepsLastFrame() > 0) {
            break;
        }
    }
    scene_.SetTouches({snapsum::Touch{0, TouchPhase::ended, at, {}}});
}

}  // namespace snapsum

/*
 * Turns one wake into frames and at most one picture: the pacer runs the frames, then the dirty
 * flag and the scene's revision decide whether to present, and Next() works out the following
 * wait.
 */
#include "scene/wake_loop.h"

namespace snapsum {

void WakeLoop::SetVisible(bool visible) {
    visible_ = visible;
    if (visible) {
        dirty_ = true;
        return;
    }
    input_.CancelAll();
    pacer_.Rest();
}

bool WakeLoop::Pending() const {
    return dirty_ || scene_.revision() != drawnRevision_ || input_.HasPendingWork() ||
           (busy_ && busy_());
}

WakeLoop::Wait WakeLoop::Next() {
    if (!visible_) {
        return {};
    }
    const Pacer::Wait wait = pacer_.Next(scene_, Pending());
    return {wait.kind, wait.seconds, lastWake_ + wait.seconds};
}

WakeLoop::Wait WakeLoop::Wake(double now, bool byInput) {
    if (!visible_) {
        return {};
    }
    pacer_.Wake(scene_, input_, now - lastWake_, byInput, [this] {
        ++frames_;
        if (afterFrame_) {
            afterFrame_();
        }
    });
    // Moved on only after the pacer has had the elapsed time, and before Next(), which counts `at`
    // from it: a wake at 10.0 with a 0.5 s wait gives 10.5.
    lastWake_ = now;
    if (dirty_ || scene_.revision() != drawnRevision_) {
        const Picture picture{kDefaultBackdrop, dirty_};
        // Marked drawn first: what presenting does to the scene is drawn by the next wake.
        drawnRevision_ = scene_.revision();
        dirty_ = false;
        if (present_) {
            present_(picture);
        }
    }
    return Next();
}

}  // namespace snapsum

/*
 * Turns pointer input, key taps and key swipes into the touches and button events of one scene
 * frame. Feed, Tap and Swipe only record; TakeFrame hands over the queued events and reports each
 * tracked pointer once. FrameRan then says whether a fixed-rate step ran, so that a flick or swipe
 * is repeated until such a step has had it. RunFrameWithInput keeps that order.
 */
#include "scene/input_mapper.h"

#include <algorithm>
#include <utility>

namespace snapsum {

namespace {

// Where a cancelled pointer is released: over no button, so that no click follows.
constexpr Vec2 kNowhere{-1.0e6f, -1.0e6f};

}  // namespace

// A lifted or cancelled pointer no longer matches, though it stays tracked until its end is
// reported, so a new down from the same device starts its own entry.
InputMapper::Tracked* InputMapper::Held(PointerDevice device, std::int64_t deviceId) {
    for (Tracked& t : tracked_) {
        if (t.device == device && t.deviceId == deviceId && !t.lifted && !t.cancelled) {
            return &t;
        }
    }
    return nullptr;
}

void InputMapper::MoveTo(Tracked& t, Vec2 position) {
    t.position = position;
    const Vec2 away = position - t.down;
    // Sticky: a pointer that strays and comes back still counts as strayed at its release. Squares
    // are compared, so 3 across and 4 down weighs 25 against the squared slop.
    t.strayed = t.strayed || away.x * away.x + away.y * away.y > kTapSlop * kTapSlop;
}

int InputMapper::FreeId() const {
    // A lifted finger keeps its id until its end is reported, so a new finger cannot take it
    // sooner.
    for (int id = 1;; ++id) {
        const bool taken = id == kSwipeTouchId || id == kKeyPointerId ||
                           std::any_of(tracked_.begin(), tracked_.end(),
                                       [id](const Tracked& t) { return t.id == id; });
        if (!taken) {
            return id;
        }
    }
}

void InputMapper::Feed(const PointerInput& input) {
    if (input.synthesised) {
        return;
    }
    Tracked* held = Held(input.device, input.deviceId);
    switch (input.action) {
        case PointerInput::Action::down:
            if (held != nullptr) {
                MoveTo(*held, input.position);  // a second down without an up: a move
                return;
            }
            {
                Tracked t;
                // The mouse is pointer 0, fingers take the lowest ids free from 1.
                t.id = input.device == PointerDevice::mouse ? 0 : FreeId();
                t.device = input.device;
                t.deviceId = input.deviceId;
                t.position = input.position;
                t.reported = input.position;
                t.down = input.position;
                tracked_.push_back(t);
                events_.push_back({PointerEvent::Kind::press, t.id, input.position, {}});
            }
            return;
        case PointerInput::Action::move:
            if (held != nullptr) {
                MoveTo(*held, input.position);
            }
            return;
        case PointerInput::Action::up:
            // An up after CancelAll finds nothing held, so no second release is queued.
            if (held != nullptr) {
                MoveTo(*held, input.position);
                held->lifted = true;
                events_.push_back(
                    {PointerEvent::Kind::release, held->id, input.position, {}, held->strayed});
            }
            return;
    }
}

void InputMapper::CancelAll() {
    for (Tracked& t : tracked_) {
        if (!t.lifted && !t.cancelled) {
            t.cancelled = true;
            events_.push_back({PointerEvent::Kind::release, t.id, kNowhere, {}, true});
        }
    }
}

void InputMapper::Swipe(Vec2 at, float dx) {
    // A swipe asked for while one is running is dropped, not queued.
    if (!swipe_) {
        swipe_ = KeySwipe{at, dx, 0, false};
    }
}

void InputMapper::Tap(const std::string& path) {
    events_.push_back({PointerEvent::Kind::press, kKeyPointerId, {}, path});
    events_.push_back({PointerEvent::Kind::release, kKeyPointerId, {}, path});
}

Touch InputMapper::Report(Tracked& t) const {
    Touch touch{t.id, TouchPhase::stationary, t.position, t.position - t.reported,
                t.device == PointerDevice::finger};
    if (t.cancelled) {
        touch.phase = TouchPhase::cancelled;
        touch.delta = {};
    } else if (t.fresh) {
        touch.phase = TouchPhase::began;
        // Began is reported where the pointer went down, and movement since is left for the next
        // frame: down at x 100 and moved to 130 before the first frame gives began at 100, then
        // moved with dx 30.
        touch.position = t.reported;
        touch.delta = {};
        t.fresh = false;
    } else if (t.lifted) {
        // Latched once, because reported catches up with position below and the difference would
        // be zero next frame. The flick repeats as moved until FrameRan marks it seen; a lift with
        // no unreported movement ends at once.
        if (!t.flick && t.position != t.reported) {
            t.flick = t.position - t.reported;
        }
        touch.phase = t.flick && !t.flickSeen ? TouchPhase::moved : TouchPhase::ended;
        touch.delta = touch.phase == TouchPhase::moved ? *t.flick : Vec2{};
    } else if (touch.delta.x != 0.0f || touch.delta.y != 0.0f) {
        touch.phase = TouchPhase::moved;
    }
    t.reported = touch.position;
    return touch;
}

FrameInput InputMapper::TakeFrame() {
    FrameInput frame;
    frame.touches.reserve(tracked_.size() + 1);
    std::vector<Tracked> still;
    for (Tracked& t : tracked_) {
        const Touch touch = Report(t);
        frame.touches.push_back(touch);
        if (touch.phase != TouchPhase::ended && touch.phase != TouchPhase::cancelled) {
            still.push_back(t);
        }
    }
    tracked_ = std::move(still);
    if (swipe_) {
        const Vec2 at = swipe_->at;
        if (swipe_->ending) {
            frame.touches.push_back({kSwipeTouchId, TouchPhase::ended, at, {}});
            swipe_.reset();
        } else {
            frame.touches.push_back({kSwipeTouchId, TouchPhase::moved, at, {swipe_->dx, 0.0f}});
        }
    }
    frame.events = std::move(events_);
    events_.clear();
    return frame;
}

void InputMapper::FrameRan(int fixedSteps) {
    for (Tracked& t : tracked_) {
        if (t.flick && !t.flickSeen) {
            ++t.flickFrames;
            // The frame limit lets the touch end even while the loop runs no fixed-rate steps.
            t.flickSeen = fixedSteps > 0 || t.flickFrames >= kSwipeMaxFrames;
        }
    }
    if (swipe_ && !swipe_->ending) {
        ++swipe_->frames;
        if (fixedSteps > 0 || swipe_->frames >= kSwipeMaxFrames) {
            swipe_->ending = true;
        }
    }
}

// A tracked pointer counts even when still or lifted, since its next report needs a frame.
bool InputMapper::HasPendingWork() const {
    return !tracked_.empty() || !events_.empty() || swipe_.has_value();
}

void RunFrameWithInput(InputMapper& input, Scene& scene, double dt) {
    FrameInput frame = input.TakeFrame();
    scene.SetTouches(std::move(frame.touches));
    for (PointerEvent& event : frame.events) {
        scene.QueuePointer(std::move(event));
    }
    scene.Frame(dt);
    input.FrameRan(scene.fixedStepsLastFrame());
}

}  // namespace snapsum

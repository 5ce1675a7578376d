// The way from a pointer to a button: hit testing, the rule that says whether a button takes a
// press now, and the delivery of the presses and releases queued since the last frame.
//
// A button takes a press only while it is effectively active, while its own animator's "On" is
// true (if it has one) and, when a modal node is set (a shown interstitial ad), only inside it.
// The rule is checked for each press and each release at the moment it is delivered, so a press
// handled earlier in the same frame can refuse the next one. A release goes only to the button
// that took the press; it is a click when it happens over that same button and is not cancelled.
// A cancelled release (a press that turned into a swipe) runs the button's cancel handler, or
// its up handler when it has none, and never clicks. While a button holds a press it is `held`.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "scene/component.h"
#include "scene/geometry.h"

namespace snapsum {

class Node;
class Scene;

struct PointerEvent {
    enum class Kind : std::uint8_t { press, release };
    Kind kind = Kind::press;
    int pointer = 0;
    Vec2 position;     // canvas units; used when `path` is empty
    std::string path;  // or: the button at this path (scripted play)
    // A release that ends a press without a click: the finger moved away (a swipe) or the
    // window lost it.
    bool cancelled = false;
};

class InputRouter {
public:
    explicit InputRouter(Scene& scene) : scene_(scene) {}
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    void Queue(PointerEvent event) { events_.push_back(std::move(event)); }
    bool HasQueued() const { return !events_.empty(); }
    // Hands the queued events to their buttons, in order.
    void Deliver();
    // Presses held on buttons that are no longer shown end without a release.
    void ForgetHidden();

    bool TakesPress(const Node& node) const;
    // The topmost button whose drawn rectangle holds the point, whether or not it takes presses.
    Node* ButtonAt(Vec2 point) const;
    void SetModal(const Node* node);
    Node* modal() const;
    void SetPressListener(std::function<void(const Node&)> listener) {
        pressListener_ = std::move(listener);
    }

private:
    Node* Target(const PointerEvent& event) const;
    void SetHeld(ObjectId node, bool held);
    void DeliverPress(const PointerEvent& event);
    void DeliverRelease(const PointerEvent& event);

    Scene& scene_;
    ObjectId modal_ = 0;
    std::vector<PointerEvent> events_;
    std::unordered_map<int, ObjectId> pressed_;  // pointer -> button node that took the press
    std::function<void(const Node&)> pressListener_;
};

}  // namespace snapsum

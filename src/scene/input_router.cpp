/*
 * Takes queued pointer events and calls the handlers of the buttons they hit. A press records its
 * target's id under the pointer, and the release acts on that recorded button, clicking only if it
 * ends over the same one. Handlers may destroy or hide nodes, so ids are kept between events and
 * looked up again, and handlers are copied before they are called. A modal node, while active,
 * limits input to its own subtree.
 */
#include "scene/input_router.h"

#include "scene/scene.h"

namespace snapsum {

void InputRouter::Deliver() {
    std::vector<PointerEvent> events;
    // Swapped out first, so events queued by a handler wait for the next Deliver instead of
    // changing the list being walked.
    events.swap(events_);
    for (const PointerEvent& event : events) {
        if (event.kind == PointerEvent::Kind::press) {
            DeliverPress(event);
        } else {
            DeliverRelease(event);
        }
    }
}

// Drops presses whose node is gone or inactive, so a later release of that pointer finds nothing
// and calls no handler.
void InputRouter::ForgetHidden() {
    for (auto it = pressed_.begin(); it != pressed_.end();) {
        const Node* node = scene_.FindNode(it->second);
        if (node == nullptr || !node->activeInHierarchy()) {
            SetHeld(it->second, false);
            it = pressed_.erase(it);
        } else {
            ++it;
        }
    }
}

void InputRouter::SetHeld(ObjectId node, bool held) {
    if (Node* found = scene_.FindNode(node); found != nullptr && found->button() != nullptr) {
        found->button()->SetHeld(held);
    }
}

Node* InputRouter::Target(const PointerEvent& event) const {
    if (!event.path.empty()) {
        Node* node = scene_.Find(event.path);
        return node != nullptr && node->button() != nullptr ? node : nullptr;
    }
    return ButtonAt(event.position);
}

void InputRouter::DeliverPress(const PointerEvent& event) {
    Node* target = Target(event);
    if (target == nullptr || !TakesPress(*target)) {
        return;
    }
    // A pointer holds one button at a time, so a second press without a release lets go of the
    // first, without calling its up handler.
    if (const auto before = pressed_.find(event.pointer); before != pressed_.end()) {
        SetHeld(before->second, false);
    }
    pressed_[event.pointer] = target->id();
    SetHeld(target->id(), true);
    if (pressListener_) {
        pressListener_(*target);
    }
    // A copy: the handler may rebind or rebuild its own button.
    const std::function<void()> down = target->button()->onPointerDown;
    if (down) {
        down();
    }
}

void InputRouter::DeliverRelease(const PointerEvent& event) {
    const auto found = pressed_.find(event.pointer);
    if (found == pressed_.end()) {
        return;
    }
    Node* pressed = scene_.FindNode(found->second);
    SetHeld(found->second, false);
    // Forgotten before any handler runs, so the press is over whatever the handlers do.
    pressed_.erase(found);
    if (pressed == nullptr || !pressed->activeInHierarchy() || pressed->button() == nullptr) {
        return;
    }
    // Copy the handlers: a handler may rebuild or destroy the button.
    const ObjectId id = pressed->id();
    const Button& button = *pressed->button();
    // A cancelled release falls back to the up handler when the button has no cancel handler; it
    // never clicks.
    const std::function<void()> up =
        event.cancelled && button.onPointerCancel ? button.onPointerCancel : button.onPointerUp;
    const std::function<void()> click = event.cancelled ? nullptr : button.onClick;
    // Both answers are taken before the up handler can change the layout or the modal. TakesPress
    // is asked again because the button may have stopped accepting input since it was pressed.
    const bool over = Target(event) == pressed;
    const bool takes = TakesPress(*pressed);
    if (up) {
        up();
    }
    // The up handler may have destroyed or hidden the button: then there is nothing to click.
    const Node* still = scene_.FindNode(id);
    if (over && takes && click && still != nullptr && still->activeInHierarchy()) {
        click();
    }
}

bool InputRouter::TakesPress(const Node& node) const {
    if (node.button() == nullptr || !node.activeInHierarchy()) {
        return false;
    }
    if (node.animator() != nullptr && !node.animator()->on()) {
        return false;
    }
    // Walks up from the node to find the modal among its ancestors, the node itself included. An
    // inactive modal blocks nothing.
    if (const Node* blocker = modal(); blocker != nullptr && blocker->activeInHierarchy()) {
        for (const Node* n = &node; n != nullptr; n = n->parent()) {
            if (n == blocker) {
                return true;
            }
        }
        return false;
    }
    return true;
}

// Whether the button accepts a press is not considered here, so a refusing button on top hides
// those beneath it.
Node* InputRouter::ButtonAt(Vec2 point) const {
    Node* top = nullptr;
    for (Node* node : ActiveSubtree(scene_.root())) {
        if (node->button() != nullptr && node->CanvasRect().Contains(point)) {
            top = node;  // later in scene order is drawn on top
        }
    }
    return top;
}

void InputRouter::SetModal(const Node* node) {
    // Held as an id, so modal() looks the node up on each use.
    modal_ = node != nullptr ? node->id() : 0;
}

Node* InputRouter::modal() const {
    return scene_.FindNode(modal_);
}

}  // namespace snapsum

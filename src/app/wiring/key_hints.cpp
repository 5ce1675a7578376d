/*
 * Acts only when shown_ flips, so repeated keys or touches do not show or hide the hints again; a
 * touch counts only if a finger has just begun it.
 */
#include "app/wiring/key_hints.h"

#include <algorithm>

#include "app/content/keys.h"
#include "scene/scene.h"

namespace snapsum {

void KeyHints::KeyUsed() {
    if (!shown_) {
        shown_ = true;
        ShowKeyHints(scene());
    }
}

void KeyHints::Update(float /*dt*/) {
    const auto& touches = scene().touches();
    const bool touched = std::any_of(touches.begin(), touches.end(), [](const Touch& touch) {
        return touch.finger && touch.phase == TouchPhase::began;
    });
    if (shown_ && touched) {
        shown_ = false;
        HideKeyHints(scene());
    }
}

}  // namespace snapsum

// Keys as any game takes them: a front end hands each key press, by name, to the game's key
// handler, which presses buttons and makes swipes through the front end's input mapper; the
// button a key presses is the first of the ones it names that would take a tap now and is in
// view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/input_mapper.h"
#include "scene/node.h"
#include "scene/scene.h"

namespace snapsum {

// What a key press came to.
enum class KeyOutcome : std::uint8_t {
    unbound,  // the game has no use for the key: the system may have it
    nothing,  // the game's key, with nothing for it to do now
    pressed,  // a button pressed or a swipe made
    leave,    // "back" with nowhere left to go back to: the front end may close the game
};

// The game's keys. `key` is named as the browser's KeyboardEvent.key names it: "1", "Enter",
// " ", "Escape", "ArrowLeft", "m", "M".
using KeyHandler = std::function<KeyOutcome(std::string_view key, InputMapper& input)>;

// The first of `paths` whose button takes a press now and whose drawn centre lies on the canvas
// (of the level pages on a strip, the one in view), or null when none does.
const Node* KeyTarget(const Scene& scene, const std::vector<std::string>& paths);

}  // namespace snapsum

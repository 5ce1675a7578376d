// Keyboard commands, named by what they do, and the choice of the button a command presses:
// a key presses the same button a tap would.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scene/node.h"
#include "scene/scene.h"

namespace snapsum {

enum class KeyCommand : std::uint8_t {
    answer1,
    answer2,
    answer3,
    answer4,
    forward,
    back,
    mode,
    sound
};

// For a command, the paths of the buttons it may press, in order of preference. The scene
// supplies it (it knows its own names).
using KeyTargets = std::function<std::vector<std::string>(KeyCommand)>;

// The first of `paths` whose button takes a press now and whose drawn centre lies on the canvas
// (of the level pages on a strip, the one in view), or null when none does.
const Node* KeyTarget(const Scene& scene, const std::vector<std::string>& paths);

}  // namespace snapsum

// The game's keys: one table from key names (as the browser's KeyboardEvent.key names them) to
// commands and swipes, the buttons each command may press, and what a key press does. Every
// front end hands its keys here by those names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/input_mapper.h"
#include "scene/key_target.h"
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

// What a key is bound to: a command, or a swipe of the level pages.
struct KeyBinding {
    enum class Kind : std::uint8_t { command, swipe };
    Kind kind = Kind::command;
    KeyCommand command = KeyCommand::forward;
    float swipe = 0.0f;  // for a swipe: the finger's x movement (layout units)
};

// 1-4 the answers, Enter and Space forward, Escape (and a phone's back key) back, M the colour
// mode, S the sound, Left and Right swipe the level pages (Right shows the next page, as a
// finger moving left does); nothing for any other key.
std::optional<KeyBinding> KeyBindingFor(std::string_view key);

// Where the finger of a made-up swipe is, a key's or a script's: on the level pages.
inline constexpr Vec2 kSwipeAt{700.0f, 960.0f};

// The paths of the buttons `command` may press; a key presses the first that takes a press and
// is in view (KeyTarget).
std::vector<std::string> KeyPaths(KeyCommand command);

// Whether "back" leaves the game: the start screen is up at rest (not playing out towards the
// level select) and no ad covers it.
bool AtHome(const Scene& scene);

// Shows on each answer button the key that presses it, once a keyboard is in use, or hides them.
void ShowKeyHints(Scene& scene);
void HideKeyHints(Scene& scene);

// The button the key named `key` would press now in `scene` (the first of its command's paths
// that KeyTarget finds), or null: for a key of a swipe, an unbound key, or nothing to press.
const Node* KeyPressTarget(const Scene& scene, std::string_view key);

// What the key named `key` does to the game in `scene`: it presses the button its command names
// (a tap through `input`, in order with the other input), or swipes, or with "back" at home it
// asks to leave.
KeyOutcome PressKey(const Scene& scene, InputMapper& input, std::string_view key);

}  // namespace snapsum

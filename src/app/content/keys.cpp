/*
 * Turns a key name into a tap, a swipe or a request to leave. A name is looked up in one table; a
 * command then becomes an ordered list of button paths, and the first button that can be pressed
 * gets a tap through the input mapper. Nothing is kept between presses: the outcome depends on the
 * scene as it stands at that moment.
 */
#include "app/content/keys.h"

#include "app/content/node_paths.h"

namespace snapsum {

namespace {

// As a finger that moves this far on the level pages.
constexpr float kKeySwipe = 300.0f;

constexpr KeyBinding Command(KeyCommand command) {
    return {KeyBinding::Kind::command, command, 0.0f};
}

}  // namespace

std::optional<KeyBinding> KeyBindingFor(std::string_view key) {
    struct Entry {
        std::string_view key;
        KeyBinding binding;
    };
    // Names are matched exactly, case included, so each letter key has two rows. In the swipe rows
    // the command is only a filler, which callers avoid by checking the kind first.
    static constexpr Entry kTable[] = {
        {"1", Command(KeyCommand::answer1)},
        {"2", Command(KeyCommand::answer2)},
        {"3", Command(KeyCommand::answer3)},
        {"4", Command(KeyCommand::answer4)},
        {"Enter", Command(KeyCommand::forward)},
        {" ", Command(KeyCommand::forward)},
        {"Escape", Command(KeyCommand::back)},
        {"GoBack", Command(KeyCommand::back)},
        {"m", Command(KeyCommand::mode)},
        {"M", Command(KeyCommand::mode)},
        {"s", Command(KeyCommand::sound)},
        {"S", Command(KeyCommand::sound)},
        {"ArrowLeft", {KeyBinding::Kind::swipe, KeyCommand::forward, kKeySwipe}},
        {"ArrowRight", {KeyBinding::Kind::swipe, KeyCommand::forward, -kKeySwipe}},
    };
    for (const Entry& entry : kTable) {
        if (entry.key == key) {
            return entry.binding;
        }
    }
    return std::nullopt;
}

std::vector<std::string> KeyPaths(KeyCommand command) {
    const auto path = [](std::string_view p) { return std::string(p); };
    switch (command) {
        case KeyCommand::answer1:
            return {paths::Answer(0)};
        case KeyCommand::answer2:
            return {paths::Answer(1)};
        case KeyCommand::answer3:
            return {paths::Answer(2)};
        case KeyCommand::answer4:
            return {paths::Answer(3)};
        case KeyCommand::forward:
            // A shown interstitial is closed first. Only one screen is up at a time; of the
            // level pages, the one in view.
            return {path(paths::kInterstitialClose), path(paths::kStartButton),
                    path(paths::kPlayAgainButton),   paths::LevelButton(0),
                    paths::LevelButton(1),           paths::LevelButton(2)};
        // The order matters: while an interstitial can be closed, back closes it before any
        // screen's own button is tried.
        case KeyCommand::back:
            return {path(paths::kInterstitialClose), path(paths::kBackButton),
                    path(paths::kHomeButton)};
        case KeyCommand::mode:
            return {path(paths::kModeButton)};
        case KeyCommand::sound:
            return {path(paths::kSoundButton)};
    }
    return {};
}

bool AtHome(const Scene& scene) {
    const Node* start = scene.Find(paths::kStart);
    if (start == nullptr || !start->activeInHierarchy() || scene.Covered()) {
        return false;
    }
    // Playing out towards the level select, the start screen is on its way out, not home.
    const Animator* shown = start->animator();
    // A start screen without an animator counts as at rest; one with an animator must be switched
    // on and finished moving.
    return shown == nullptr || (shown->on() && !shown->running());
}

const Node* KeyPressTarget(const Scene& scene, std::string_view key) {
    const std::optional<KeyBinding> binding = KeyBindingFor(key);
    if (!binding || binding->kind != KeyBinding::Kind::command) {
        return nullptr;
    }
    return KeyTarget(scene, KeyPaths(binding->command));
}

// Swipes are settled before any button is looked for, and report pressed whichever screen is up. A
// command taps the button found at this moment, by its path.
KeyOutcome PressKey(const Scene& scene, InputMapper& input, std::string_view key) {
    const std::optional<KeyBinding> binding = KeyBindingFor(key);
    if (!binding) {
        return KeyOutcome::unbound;
    }
    if (binding->kind == KeyBinding::Kind::swipe) {
        input.Swipe(kSwipeAt, binding->swipe);
        return KeyOutcome::pressed;
    }
    if (const Node* target = KeyPressTarget(scene, key)) {
        input.Tap(target->path());
        return KeyOutcome::pressed;
    }
    // Asked only once no button took the press, so back leaves the game just from the resting
    // start screen. Under a cover, AtHome is false and the result is nothing.
    if (binding->command == KeyCommand::back && AtHome(scene)) {
        return KeyOutcome::leave;
    }
    return KeyOutcome::nothing;
}

namespace {

void SetKeyHints(Scene& scene, bool shown) {
    for (int i = 0; i < 4; ++i) {
        // An answer button without a hint node is skipped, so the others are still switched.
        if (Node* hint = scene.Find(paths::AnswerKey(i))) {
            hint->SetActive(shown);
        }
    }
}

}  // namespace

void ShowKeyHints(Scene& scene) {
    SetKeyHints(scene, true);
}

void HideKeyHints(Scene& scene) {
    SetKeyHints(scene, false);
}

}  // namespace snapsum

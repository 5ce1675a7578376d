/*
 * Matches the browser's key name exactly against the bound ones and gives a command or a swipe, or
 * std::nullopt for a key without a binding.
 */
#include "platform/web/web_keys.h"

namespace snapsum {

namespace {

// As the desktop's arrow keys.
constexpr float kKeySwipe = 300.0f;

WebKey Command(KeyCommand command) {
    return {WebKey::Kind::command, command, 0.0f};
}

}  // namespace

std::optional<WebKey> KeyFor(std::string_view key) {
    if (key == "ArrowLeft" || key == "ArrowRight") {
        // The sign is the finger's direction: ArrowRight gives -300, ArrowLeft +300. `command` is
        // only a filler here, as the kind is swipe.
        return WebKey{WebKey::Kind::swipe, KeyCommand::forward,
                      key == "ArrowRight" ? -kKeySwipe : kKeySwipe};
    }
    if (key == "1") {
        return Command(KeyCommand::answer1);
    }
    if (key == "2") {
        return Command(KeyCommand::answer2);
    }
    if (key == "3") {
        return Command(KeyCommand::answer3);
    }
    if (key == "4") {
        return Command(KeyCommand::answer4);
    }
    if (key == "Enter" || key == " ") {
        return Command(KeyCommand::forward);
    }
    if (key == "Escape") {
        return Command(KeyCommand::back);
    }
    // With Shift or Caps Lock the browser reports the capital, so both are matched.
    if (key == "m" || key == "M") {
        return Command(KeyCommand::mode);
    }
    if (key == "s" || key == "S") {
        return Command(KeyCommand::sound);
    }
    return std::nullopt;
}

}  // namespace snapsum

// The keys of the web page, by the browser's KeyboardEvent.key: the desktop's bindings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "scene/key_command.h"

namespace snapsum {

struct WebKey {
    enum class Kind : std::uint8_t { command, swipe };
    Kind kind = Kind::command;
    KeyCommand command = KeyCommand::forward;
    float swipe = 0.0f;  // for a swipe: the finger's x movement
};

// 1-4 the answers, Enter and Space forward, Escape back, M the colour mode, S the sound, Left
// and Right swipe the level pages (Right shows the next page, as a finger moving left does).
std::optional<WebKey> KeyFor(std::string_view key);

}  // namespace snapsum

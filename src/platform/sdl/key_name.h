// The window's keys by the names the browser's KeyboardEvent.key gives them, the names the game
// binds its keys by: "Enter", "Escape", "ArrowLeft", " ", "1", "m" and "M" (with Shift).
#pragma once

#include <SDL.h>

#include <string>

namespace snapsum {

// Empty for a key that has no such name here.
std::string KeyName(const SDL_Keysym& key);

}  // namespace snapsum

// The window's icon: the game's badge, packaging/snapsum.svg, drawn at 64 x 64 when the game is
// built and carried inside the program, so an installed game needs no file for it.
#pragma once

struct SDL_Window;

namespace snapsum {

// Gives the window the badge as its icon. Should SDL refuse, the window keeps the desktop's own
// icon: nothing else depends on it.
void SetWindowIcon(SDL_Window& window);

}  // namespace snapsum

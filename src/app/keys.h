// Which buttons of the scene each keyboard command presses, in order of preference.
#pragma once

#include <string>
#include <vector>

#include "scene/key_command.h"

namespace snapsum {

// The paths of the buttons `command` may press; the front end presses the first that takes a
// press and is in view (KeyTarget).
std::vector<std::string> KeyPaths(KeyCommand command);

// Whether "back" leaves the game: the start screen is up and no ad covers it.
bool AtHome(const Scene& scene);

// Shows on each answer button the key that presses it, once a keyboard is in use.
void ShowKeyHints(Scene& scene);

}  // namespace snapsum

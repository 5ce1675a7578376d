// The scripted-play state: everything a test or a bug report needs to see of a running game,
// as one line of JSON, written as it is read from the game (no document is built).
#pragma once

#include <string>

namespace snapsum {

class GameSession;

// Floats appear as the shortest text that reads back to the same 32-bit float.
std::string StateText(GameSession& session);

}  // namespace snapsum

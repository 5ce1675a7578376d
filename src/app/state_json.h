// The scripted-play state: everything a test or a bug report needs to see of a running game,
// as one JSON object.
#pragma once

#include <nlohmann/json.hpp>

namespace snapsum {

class GameSession;

// Floats appear as the shortest text that reads back to the same 32-bit float.
nlohmann::ordered_json FloatJson(float value);

nlohmann::ordered_json StateJson(GameSession& session);

}  // namespace snapsum

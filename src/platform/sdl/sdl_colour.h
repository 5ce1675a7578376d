// The game's colours as SDL takes them: 8-bit channels, rounded.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "scene/geometry.h"

namespace snapsum {

inline Uint8 ToByte(float channel) {
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

inline SDL_Color ToSdl(Colour c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

}  // namespace snapsum

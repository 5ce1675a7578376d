// The game's short sound effects, and what plays them. A front end without sound plays nothing.
#pragma once

#include <cstdint>

namespace snapsum {

enum class SoundEffect : std::uint8_t { tap, right, wrong };

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the effect at once, mixed over whatever is playing, at the master volume.
    virtual void Play(SoundEffect effect) = 0;
};

class SilentSoundPlayer final : public SoundPlayer {
public:
    void Play(SoundEffect) override {}
};

}  // namespace snapsum

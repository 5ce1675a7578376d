// The game's short sound effects, and what plays them; and a device's vibration, which goes with
// them. A front end without sound plays nothing, one without a vibrator buzzes nothing.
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

class Haptics {
public:
    virtual ~Haptics() = default;
    // Vibrates the device for `milliseconds`, where it can.
    virtual void Buzz(int milliseconds) = 0;
};

class NoHaptics final : public Haptics {
public:
    void Buzz(int) override {}
};

}  // namespace snapsum

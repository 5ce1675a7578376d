// The game's short sound effects, and what plays them; and a device's vibration, which goes with
// them. A front end without sound plays nothing, one without a vibrator buzzes nothing.
#pragma once

#include <array>
#include <cstdint>

namespace snapsum {

// A tap of a button, a right answer, a wrong one or a time-out, and the tick of each of the last
// seconds of a timed question.
enum class SoundEffect : std::uint8_t { tap, right, wrong, tick };

// Every effect, for a player that makes them all ahead of time.
inline constexpr std::array<SoundEffect, 4> kSoundEffects{SoundEffect::tap, SoundEffect::right,
                                                          SoundEffect::wrong, SoundEffect::tick};

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the effect at once, mixed over whatever is playing, at the master volume.
    virtual void Play(SoundEffect effect) = 0;
    // Whether sounds may come now with no press before them (a timed question runs: its last
    // seconds tick and its time runs out): a player whose output sleeps while it is quiet keeps
    // it awake meanwhile, so that none of them waits for the output to wake.
    virtual void KeepAwake(bool /*awake*/) {}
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

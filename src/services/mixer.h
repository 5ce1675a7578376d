// The game's sound effects, synthesised in code, and the mixing of those playing at the master
// volume. Plain logic: the window layer runs Mix on its audio thread, under the device's lock.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "scene/sound.h"

namespace snapsum {

// The samples of one effect, mono, -1..1, at `sampleRate` per second.
std::vector<float> SynthesiseEffect(SoundEffect effect, int sampleRate);

class Mixer {
public:
    static constexpr std::size_t kMaxVoices = 8;

    explicit Mixer(int sampleRate);

    // Synthesises the effect if it is not yet: each is made when first needed, not at start.
    // Safe while Mix runs on another thread: an effect not yet made is not playing.
    void Prepare(SoundEffect effect);
    // Starts the effect from its beginning (prepared first), over whatever plays; the oldest voice
    // gives way when kMaxVoices already play.
    void Start(SoundEffect effect);
    // Writes the next samples of everything playing, scaled by `volume` (0..1), into `out`.
    void Mix(std::span<float> out, float volume);
    bool Playing() const { return !voices_.empty(); }

private:
    struct Voice {
        const std::vector<float>* samples;
        std::size_t next;
    };

    int sampleRate_;
    std::array<std::vector<float>, kSoundEffects.size()> effects_;
    std::array<bool, kSoundEffects.size()> synthesised_{};
    std::vector<Voice> voices_;
};

}  // namespace snapsum

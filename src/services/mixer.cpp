#include "services/mixer.h"

#include <algorithm>
#include <cmath>

namespace snapsum {

namespace {

constexpr float kTwoPi = 6.2831853f;

// A tone whose pitch slides from `from` to `to` Hz, with a few harmonics, under an envelope that
// rises over `attack` seconds and then decays with time constant `decay`.
struct Tone {
    float start = 0.0f;  // seconds into the effect
    float length = 0.1f;
    float from = 440.0f;
    float to = 440.0f;
    float attack = 0.004f;
    float decay = 0.1f;
    float level = 0.3f;
    std::array<float, 3> harmonics{1.0f, 0.0f, 0.0f};  // levels of partials 1, 2 and 3
};

void AddTone(std::vector<float>& out, const Tone& tone, int sampleRate) {
    const float rate = static_cast<float>(sampleRate);
    const auto first = static_cast<std::size_t>(tone.start * rate);
    const auto count = static_cast<std::size_t>(tone.length * rate);
    // Only ever grows the buffer, so tones may overlap in any order. In the `right` effect the
    // second note begins at 0.085 s, inside the first, and ends at 0.405 s.
    out.resize(std::max(out.size(), first + count), 0.0f);
    constexpr float kTail = 0.006f;  // a short fade at the end, so the tone stops without a click
    float phase = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        const float progress = t / tone.length;
        // The phase is summed step by step, so a sliding pitch bends without jumps. The partials
        // multiply this one phase and stay in step with it.
        phase += kTwoPi * (tone.from + (tone.to - tone.from) * progress) / rate;
        float sample = 0.0f;
        for (std::size_t h = 0; h < tone.harmonics.size(); ++h) {
            sample += tone.harmonics[h] * std::sin(phase * static_cast<float>(h + 1));
        }
        // The three factors are the attack, reaching 1 after `attack` seconds; the decay, down to
        // about 0.37 after `decay` seconds; and the final fade.
        const float rise = std::min(1.0f, t / tone.attack);
        const float fall = std::exp(-t / tone.decay);
        const float tail = std::min(1.0f, (tone.length - t) / kTail);
        out[first + i] += sample * tone.level * rise * fall * tail;
    }
}

std::vector<Tone> TonesOf(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::tap:
            // A soft, short tick.
            return {{0.0f, 0.045f, 1400.0f, 900.0f, 0.002f, 0.012f, 0.35f, {1.0f, 0.15f, 0.0f}}};
        case SoundEffect::right:
            // Two bright rising notes.
            return {{0.0f, 0.16f, 880.0f, 880.0f, 0.003f, 0.07f, 0.26f, {1.0f, 0.3f, 0.1f}},
                    {0.085f, 0.32f, 1318.5f, 1318.5f, 0.003f, 0.11f, 0.26f, {1.0f, 0.3f, 0.1f}}};
        case SoundEffect::wrong:
            // A low buzz that falls.
            return {{0.0f, 0.34f, 210.0f, 130.0f, 0.006f, 0.16f, 0.22f, {1.0f, 0.0f, 0.33f}},
                    {0.0f, 0.34f, 212.5f, 131.5f, 0.006f, 0.16f, 0.12f, {1.0f, 0.5f, 0.0f}}};
        case SoundEffect::tick:
            // Shorter, softer and lower than a tap: a clock's tick, under whatever else plays.
            return {{0.0f, 0.03f, 1050.0f, 1000.0f, 0.001f, 0.007f, 0.2f, {1.0f, 0.25f, 0.05f}}};
    }
    return {};
}

}  // namespace

std::vector<float> SynthesiseEffect(SoundEffect effect, int sampleRate) {
    std::vector<float> samples;
    if (sampleRate <= 0) {
        return samples;
    }
    for (const Tone& tone : TonesOf(effect)) {
        AddTone(samples, tone, sampleRate);
    }
    // Clamped once all tones are in, as overlapping ones can add up past 1.
    for (float& s : samples) {
        s = std::clamp(s, -1.0f, 1.0f);
    }
    return samples;
}

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate) {
    voices_.reserve(kMaxVoices);
}

void Mixer::Prepare(SoundEffect effect) {
    const auto index = static_cast<std::size_t>(effect);
    if (index < effects_.size() && !synthesised_[index]) {
        effects_[index] = SynthesiseEffect(effect, sampleRate_);
        // Set even when the result is empty, as with a sample rate of 0, so it is not tried again.
        synthesised_[index] = true;
    }
}

void Mixer::Start(SoundEffect effect) {
    Prepare(effect);
    const auto index = static_cast<std::size_t>(effect);
    if (index >= effects_.size() || effects_[index].empty()) {
        return;
    }
    // New voices join at the back and Mix keeps their order, so the front one is the oldest. The
    // size never passes the reserved capacity.
    if (voices_.size() >= kMaxVoices) {
        voices_.erase(voices_.begin());
    }
    voices_.push_back({&effects_[index], 0});
}

void Mixer::Mix(std::span<float> out, float volume) {
    std::fill(out.begin(), out.end(), 0.0f);
    const float gain = std::clamp(volume, 0.0f, 1.0f);
    for (Voice& voice : voices_) {
        // Cannot wrap, as `next` never passes the size. With 256-sample buffers, a 1000-sample
        // effect fills three and puts 232 samples in the fourth, the rest staying silent.
        const std::size_t left = voice.samples->size() - voice.next;
        const std::size_t count = std::min(left, out.size());
        for (std::size_t i = 0; i < count; ++i) {
            out[i] += (*voice.samples)[voice.next + i] * gain;
        }
        voice.next += count;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.next >= v.samples->size(); });
    for (float& s : out) {
        s = std::clamp(s, -1.0f, 1.0f);
    }
}

}  // namespace snapsum

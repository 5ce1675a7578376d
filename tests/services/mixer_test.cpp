// The desktop's sound effects and their mixing at the master volume.
#include "services/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace snapsum {
namespace {

// Checks the effects and the mixer on raw samples at a single rate. Render starts all effects on a
// fresh mixer and takes one block; Peak reduces a block to its largest magnitude. The expected mix
// is built from SynthesiseEffect, so the tests pin scaling, summing and ending rather than the
// sound itself.
constexpr int kRate = 48000;
constexpr auto kEffects = kSoundEffects;

// All the effects at once.
std::vector<float> Render(float volume, std::size_t count) {
    Mixer mixer(kRate);
    for (const SoundEffect effect : kEffects) {
        mixer.Start(effect);
    }
    // Filled with a value no mix should leave, so samples Mix failed to write would show up, above
    // all in the muted block.
    std::vector<float> out(count, 9.0f);
    mixer.Mix(out, volume);
    return out;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

TEST(MixerTest, EveryEffectIsShortAudibleAndEndsQuietly) {
    for (const SoundEffect effect : kEffects) {
        const std::vector<float> samples = SynthesiseEffect(effect, kRate);
        ASSERT_FALSE(samples.empty());
        EXPECT_LT(samples.size(), static_cast<std::size_t>(kRate / 2)) << "longer than 0.5 s";
        EXPECT_GT(Peak(samples), 0.1f);
        EXPECT_LE(Peak(samples), 1.0f);
        EXPECT_LT(std::abs(samples.back()), 0.01f) << "ends with a click";
    }
}

TEST(MixerTest, TheMasterVolumeScalesWhatIsPlaying) {
    const std::vector<float> full = Render(1.0f, 4096);
    const std::vector<float> half = Render(0.5f, 4096);
    const std::vector<float> muted = Render(0.0f, 4096);
    for (std::size_t i = 0; i < full.size(); ++i) {
        ASSERT_FLOAT_EQ(half[i], full[i] * 0.5f) << i;
        ASSERT_EQ(muted[i], 0.0f) << i;
    }
}

TEST(MixerTest, VoicesOverlapAndStopAtTheirEnd) {
    const std::vector<float> tap = SynthesiseEffect(SoundEffect::tap, kRate);
    const std::vector<float> right = SynthesiseEffect(SoundEffect::right, kRate);
    Mixer mixer(kRate);
    mixer.Start(SoundEffect::tap);
    mixer.Start(SoundEffect::right);
    // Runs 100 samples past the end of `right`, so this block also shows the tail and both voices
    // finishing.
    std::vector<float> out(right.size() + 100);
    mixer.Mix(out, 1.0f);
    // Both effects must last at least 200 samples, about 4 ms, or the indexing below would run
    // past their end.
    for (std::size_t i = 0; i < 200; ++i) {
        ASSERT_FLOAT_EQ(out[i], std::clamp(tap[i] + right[i], -1.0f, 1.0f)) << i;
    }
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_FALSE(mixer.Playing());
    // Prefilled with ones: with nothing playing, Mix must still overwrite the block with zeros.
    std::vector<float> silence(64, 1.0f);
    mixer.Mix(silence, 1.0f);
    EXPECT_EQ(Peak(silence), 0.0f);
}

}  // namespace
}  // namespace snapsum

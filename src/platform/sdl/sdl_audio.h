// The desktop's sound: the master volume and the synthesised effects, played through the default
// SDL audio device. Without a device the game plays on silently.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "scene/services.h"
#include "scene/sound.h"

namespace snapsum {

class Mixer;

class SdlAudio final : public Audio, public SoundPlayer {
public:
    // Learns the default output's rate (without opening it where SDL can); when there is no
    // output, reports one line and stays silent.
    explicit SdlAudio(Diagnostics& diagnostics, float volume = 1.0f);
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() override;

    float MasterVolume() const override { return volume_.load(); }
    // Applies at once, to the sounds already playing too.
    void SetMasterVolume(float volume) override { volume_.store(volume); }
    void Play(SoundEffect effect) override;

    static constexpr std::uint64_t kKeepOpenMs = 2000;

    // Where SDL could not describe the output, opens it once to learn its rate: the window calls
    // this once its first frame is on screen (else the first effect does).
    void Probe();
    bool HasDevice() const { return available_; }
    // True while an effect is still playing.
    bool Playing() const;
    // Closes the device once every effect has played out and none has started for a moment;
    // call it on the frame loop, and again after QuietIn() seconds.
    void CloseWhenQuiet();
    // Seconds until CloseWhenQuiet may close the device; infinity while it is closed.
    double QuietIn() const;

private:
    static void Fill(void* self, std::uint8_t* stream, int length);
    bool OpenDevice();

    Diagnostics& diagnostics_;
    std::atomic<float> volume_;
    std::uint32_t device_ = 0;    // open only while an effect plays: an idle game costs no CPU
    bool available_ = false;      // a device could be opened at start
    std::uint64_t lastPlay_ = 0;  // SDL ticks of the last effect started
    bool subsystem_ = false;
    bool probed_ = false;
    int rate_ = 0;
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace snapsum

#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <limits>
#include <optional>
#include <span>
#include <string>

#include "platform/sdl/quiet_stream.h"
#include "services/mixer.h"

namespace snapsum {

namespace {

constexpr int kPreferredRate = 48000;

SDL_AudioDeviceID Open(void* self, SDL_AudioCallback fill, int rate, SDL_AudioSpec& got) {
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    // About 21 ms a buffer at 48 kHz: late by nothing a player hears after a tap, and the sound
    // thread wakes half as often as with 512 (its CPU while the device is open halves too).
    wanted.samples = 1024;
    wanted.callback = fill;
    wanted.userdata = self;
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

// The default output's own rate, when SDL can tell without opening the device.
std::optional<int> DefaultRate() {
#if SDL_VERSION_ATLEAST(2, 24, 0)
    SDL_AudioSpec format{};
    if (SDL_GetDefaultAudioInfo(nullptr, &format, 0) == 0 && format.freq > 0) {
        return format.freq;
    }
#endif
    return std::nullopt;
}

}  // namespace

// An open device keeps a thread busy even while paused, so it is open only while effects play,
// and for a moment after. Its rate comes from SDL's description of the default output; where SDL
// has none, the device is opened once to learn it, which waits for the audio thread to start and
// stop: that happens when the first frame is on screen (Probe).
SdlAudio::SdlAudio(Diagnostics& diagnostics, float volume)
    : diagnostics_(diagnostics), volume_(volume) {
    std::optional<QuietStderr> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.reset();
        diagnostics.Report(std::string("no sound: ") + SDL_GetError());
        return;
    }
    subsystem_ = true;
    if (const std::optional<int> rate = DefaultRate()) {
        rate_ = *rate;
        mixer_ = std::make_unique<Mixer>(rate_);
        available_ = true;
    }
}

void SdlAudio::Probe() {
    if (!subsystem_ || probed_ || mixer_ != nullptr) {
        return;
    }
    probed_ = true;
    SDL_AudioSpec got{};
    std::optional<QuietStderr> quiet(std::in_place);
    const SDL_AudioDeviceID device = Open(this, &SdlAudio::Fill, kPreferredRate, got);
    quiet.reset();
    if (device == 0) {
        diagnostics_.Report(std::string("no sound: ") + SDL_GetError());
        return;
    }
    SDL_CloseAudioDevice(device);
    rate_ = got.freq;
    mixer_ = std::make_unique<Mixer>(rate_);
    available_ = true;
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // The last part of SDL to go takes SDL's own state with it (the window may still be open).
    if (SDL_WasInit(0) == 0) {
        SDL_Quit();
    }
}

bool SdlAudio::OpenDevice() {
    if (device_ != 0) {
        return true;
    }
    SDL_AudioSpec got{};
    device_ = Open(this, &SdlAudio::Fill, rate_, got);
    if (device_ != 0 && got.freq != rate_) {
        // The device plays at another rate than it described: the effects are made again.
        rate_ = got.freq;
        mixer_ = std::make_unique<Mixer>(rate_);
    }
    return device_ != 0;
}

void SdlAudio::Play(SoundEffect effect) {
    Probe();
    if (!available_ || !OpenDevice()) {
        return;
    }
    // Made outside the lock, so the audio thread does not wait for it.
    mixer_->Prepare(effect);
    SDL_LockAudioDevice(device_);
    mixer_->Start(effect);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
    lastPlay_ = SDL_GetTicks64();
}

bool SdlAudio::Playing() const {
    if (device_ == 0) {
        return false;
    }
    SDL_LockAudioDevice(device_);
    const bool playing = mixer_->Playing();
    SDL_UnlockAudioDevice(device_);
    return playing;
}

void SdlAudio::CloseWhenQuiet() {
    // A grace period first, so that a game's quick run of effects opens the device once.
    if (device_ != 0 && !Playing() && SDL_GetTicks64() - lastPlay_ >= kKeepOpenMs) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

double SdlAudio::QuietIn() const {
    if (device_ == 0) {
        return std::numeric_limits<double>::infinity();
    }
    // An effect still playing past the grace period is asked about again shortly.
    constexpr double kAgainSeconds = 0.1;
    const std::uint64_t since = SDL_GetTicks64() - lastPlay_;
    return since < kKeepOpenMs ? static_cast<double>(kKeepOpenMs - since) / 1000.0 : kAgainSeconds;
}

void SdlAudio::Fill(void* self, std::uint8_t* stream, int length) {
    auto& audio = *static_cast<SdlAudio*>(self);
    const std::span<float> out(reinterpret_cast<float*>(stream),
                               static_cast<std::size_t>(length) / sizeof(float));
    audio.mixer_->Mix(out, audio.volume_.load());
}

}  // namespace snapsum

#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <optional>
#include <span>
#include <string>

#include "platform/sdl/quiet_stream.h"
#include "services/mixer.h"

namespace snapsum {

namespace {

SDL_AudioDeviceID Open(void* self, SDL_AudioCallback fill, SDL_AudioSpec& got) {
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = fill;
    wanted.userdata = self;
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

}  // namespace

// The device is opened once to learn whether there is one and at what rate it plays, then
// closed: an open device keeps a thread busy even while paused, so it is open only while effects
// play, and for a moment after.
SdlAudio::SdlAudio(Diagnostics& diagnostics, float volume) : volume_(volume) {
    std::optional<QuietStderr> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.reset();
        diagnostics.Report(std::string("no sound: ") + SDL_GetError());
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID device = Open(this, &SdlAudio::Fill, got);
    quiet.reset();
    if (device == 0) {
        diagnostics.Report(std::string("no sound: ") + SDL_GetError());
        return;
    }
    SDL_CloseAudioDevice(device);
    mixer_ = std::make_unique<Mixer>(got.freq);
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
    device_ = Open(this, &SdlAudio::Fill, got);
    return device_ != 0;
}

void SdlAudio::Play(SoundEffect effect) {
    if (!available_ || !OpenDevice()) {
        return;
    }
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

void SdlAudio::Fill(void* self, std::uint8_t* stream, int length) {
    auto& audio = *static_cast<SdlAudio*>(self);
    const std::span<float> out(reinterpret_cast<float*>(stream),
                               static_cast<std::size_t>(length) / sizeof(float));
    audio.mixer_->Mix(out, audio.volume_.load());
}

}  // namespace snapsum

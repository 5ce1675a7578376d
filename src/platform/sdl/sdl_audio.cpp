#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <optional>
#include <span>
#include <string>

#include "platform/sdl/mixer.h"
#include "platform/sdl/quiet_stderr.h"

namespace snapsum {

SdlAudio::SdlAudio(Diagnostics& diagnostics, float volume) : volume_(volume) {
    std::optional<QuietStderr> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.reset();
        diagnostics.Report(std::string("no sound: ") + SDL_GetError());
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = &SdlAudio::Fill;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    quiet.reset();
    if (device == 0) {
        diagnostics.Report(std::string("no sound: ") + SDL_GetError());
        return;
    }
    mixer_ = std::make_unique<Mixer>(got.freq);
    device_ = device;
    SDL_PauseAudioDevice(device_, 0);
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

void SdlAudio::Play(SoundEffect effect) {
    if (device_ == 0) {
        return;
    }
    SDL_LockAudioDevice(device_);
    mixer_->Start(effect);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Fill(void* self, std::uint8_t* stream, int length) {
    auto& audio = *static_cast<SdlAudio*>(self);
    const std::span<float> out(reinterpret_cast<float*>(stream),
                               static_cast<std::size_t>(length) / sizeof(float));
    audio.mixer_->Mix(out, audio.volume_.load());
}

}  // namespace snapsum

/*
 * Turns the start screen's button presses into changes of game state, volume and pictures.
 * Starting takes two steps: the press only clears the animator's flag, and the published event
 * later opens level select and hides this node. The mode lives in GameMng, so start-up and the
 * mode button both recolour from it through ShowMode.
 */
#include "game/screens/start_canvas_script.h"

#include "game/screens/game_mng.h"
#include "scene/scene.h"

namespace snapsum {

StartCanvasScript::StartCanvasScript(Image& background, Image& modeImage, std::string storePackage)
    : m_bgImage(&background), m_modeImage(&modeImage), storePackage_(std::move(storePackage)) {
    // The handler captures a bare `this`, so it must not be called once this component is gone.
    Publish("EventClickPlayAnimator", [this] { EventClickPlayAnimator(); });
}

void StartCanvasScript::Start() {
    // Without a game manager the screen comes up in day colours.
    const GameMng* game = GameMng::Instance();
    ShowMode(game != nullptr && game->m_isNightMode);
}

// The icon shows the mode that is on, not the one a press would switch to.
void StartCanvasScript::ShowMode(bool night) {
    m_modeImage->SetPicture(night ? m_modeNight : m_modeSun);
    m_bgImage->SetColour(night ? kNight : kDay);
}

void StartCanvasScript::Click_Button_Start() {
    if (Animator* animator = node().animator()) {
        animator->SetBool(Animator::kOn, false);
    }
}

void StartCanvasScript::EventClickPlayAnimator() {
    if (GameMng* game = GameMng::Instance()) {
        game->StartChooseLevel();
    }
    node().SetActive(false);
    if (Animator* animator = node().animator()) {
        animator->SetBool(Animator::kOn, true);
    }
}

void StartCanvasScript::Click_Button_Mode() {
    GameMng* game = GameMng::Instance();
    if (game == nullptr) {
        return;
    }
    game->m_isNightMode = !game->m_isNightMode;
    // Stored on every press, before the screen is recoloured.
    services().store.SetInt(GameMng::kModeKey, game->m_isNightMode ? 0 : 1);
    ShowMode(game->m_isNightMode);
}

void StartCanvasScript::Click_Button_ChangeSound(Image& image) {
    Audio& audio = services().audio;
    // The master volume is itself the on/off state: 0.95 counts as on and drops to 0, while 0.5
    // counts as off and rises to 1.
    if (audio.MasterVolume() >= kSoundOnFrom) {
        audio.SetMasterVolume(0.0f);
        image.SetPicture(m_SoundOff);
    } else {
        audio.SetMasterVolume(1.0f);
        image.SetPicture(m_SoundOn);
    }
}

void StartCanvasScript::Click_Button_Rate() {
    services().urls.OpenUrl(RateUrl());
}

}  // namespace snapsum

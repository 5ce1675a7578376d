// The start screen: start (to the level select), day/night mode (kept under "Mode"), sound on
// or off (the master volume), the rate link, and the best-score button.
#pragma once

#include <string>

#include "scene/component.h"
#include "scene/geometry.h"

namespace snapsum {

class Image;

class StartCanvasScript final : public Component {
public:
    // The background of each colour mode.
    static constexpr Colour kDay{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Colour kNight = Colour::Bytes(35, 40, 51);
    // The sound counts as on from this master volume up, compared in single precision.
    static constexpr float kSoundOnFrom = 0.9f;

    // `storePackage` is the app's store package identifier, for the rate link.
    StartCanvasScript(Image& background, Image& modeImage, std::string storePackage);
    std::string_view TypeName() const override { return "StartCanvasScript"; }

    std::string m_SoundOn;
    std::string m_SoundOff;
    std::string m_modeSun;
    std::string m_modeNight;

    void Click_Button_Start();
    // End of the exit animation: level select shown, this panel hidden, "On" back at rest.
    void EventClickPlayAnimator();
    void Click_Button_Mode();
    void Click_Button_ChangeSound(Image& image);
    void Click_Button_Rate();
    void Click_Button_BestScore() {}

    std::string RateUrl() const { return "market://details?id=" + storePackage_; }

private:
    // Set-up, in the start-up step, after the game manager has read "Mode".
    void Start() override;
    void ShowMode(bool night);

    Image* m_bgImage;
    Image* m_modeImage;
    std::string storePackage_;
};

}  // namespace snapsum

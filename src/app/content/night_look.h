// The scene's night look: by night every colour of the day look that has a night twin
// (look::kNightTwins) takes it, and by day the twins go back, on every node of the scene, shown
// or hidden, so a screen is in the look of the mode from the first frame it shows. It sits
// beside the game manager and follows its colour mode: at start-up, after the mode is restored,
// and in the frame the mode changes, before the screens' own steps and the drawing.
#pragma once

#include "scene/component.h"

namespace snapsum {

class NightLook final : public Component {
public:
    std::string_view TypeName() const override { return "NightLook"; }

private:
    void Start() override;
    void Update(float dt) override;
    void Apply(bool night);

    bool night_ = false;
};

}  // namespace snapsum

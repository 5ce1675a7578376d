// A player that plays by itself at a human pace (the window's --demo): it closes ads, starts a
// game at the level in view, answers every question right and plays again, one press a beat.
#pragma once

#include "scene/component.h"

namespace snapsum {

class DemoPlayer final : public Component {
public:
    static constexpr double kBeatSeconds = 0.9;

    std::string_view TypeName() const override { return "DemoPlayer"; }
    FrameDue NextFrameDue() const override { return FrameDue::At(nextPress_); }

private:
    void Start() override;
    void Update(float dt) override;
    // The button a player would press now, or null.
    const Node* NextButton() const;

    double nextPress_ = 0.0;
};

// No component runs under a shown ad, so the window calls this after every frame it runs while
// one covers the screen: it closes the ad after a beat of such frames (counted in `frames`).
void DemoCloseAd(Scene& scene, int& frames);

}  // namespace snapsum

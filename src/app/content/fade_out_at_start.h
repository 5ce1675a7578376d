// A bit of the scene's look: plays its node out as soon as the game starts (the start-up
// overlay's title, which fades while the start screen is already usable).
#pragma once

#include "scene/component.h"
#include "scene/node.h"

namespace snapsum {

class FadeOutAtStart final : public Component {
public:
    std::string_view TypeName() const override { return "FadeOutAtStart"; }

private:
    void Start() override {
        if (Animator* animator = node().animator()) {
            animator->SetBool(Animator::kOn, false);
        }
    }
};

}  // namespace snapsum

// The start-up overlay: gives the first interstitial 4 seconds to load and has it shown, once,
// if it is ready in time; then deactivates its own object whatever happened.
#pragma once

#include "scene/component.h"

namespace snapsum {

class ShowAdsIfLoadComplete final : public Component {
public:
    static constexpr float kWindowSeconds = 4.0f;

    ShowAdsIfLoadComplete();
    std::string_view TypeName() const override { return "ShowAdsIfLoadComplete"; }

private:
    void Start() override;
    void Update(float dt) override;
    void HideAfterTime();
};

}  // namespace snapsum

// The game's one point of contact with the ad network.
#pragma once

#include "platform/component.h"

namespace snapsum {

class AdsMng final : public Component {
public:
    std::string_view TypeName() const override { return "AdsMng"; }
    static AdsMng* Instance() { return instance_; }

    void Show_Interstitial() {}

private:
    static inline AdsMng* instance_ = nullptr;
};

}  // namespace snapsum

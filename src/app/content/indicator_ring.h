// A bit of the level select's look: the page indicator in view wears the wide ring, the others
// the thin one. It follows the indicators' own colours, which the level-select screen sets, so
// the ring and the colour always mark the same page; it looks each frame and as the screen is
// shown, so no frame draws one without the other.
#pragma once

#include "scene/component.h"

namespace snapsum {

class Node;

class IndicatorRing final : public Component {
public:
    // Child i of `indicators` is the indicator of page i.
    explicit IndicatorRing(Node& indicators) : indicators_(&indicators) {}
    std::string_view TypeName() const override { return "IndicatorRing"; }

private:
    void OnEnable() override { Fit(); }
    void Update(float /*dt*/) override { Fit(); }
    void Fit();

    Node* indicators_;
};

}  // namespace snapsum

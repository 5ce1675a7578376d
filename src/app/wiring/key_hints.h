// The keys' hints on the answer buttons follow how the player plays: shown from a key that does
// something, hidden again at the next touch of a finger, so a phone's player who once used a
// keyboard does not keep them. The mouse leaves them as they are.
#pragma once

#include "scene/component.h"

namespace snapsum {

class KeyHints final : public Component {
public:
    std::string_view TypeName() const override { return "KeyHints"; }

    // A key did something.
    void KeyUsed();

private:
    // Sees the touches of the frame.
    void Update(float dt) override;

    bool shown_ = false;
};

}  // namespace snapsum

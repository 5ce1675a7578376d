// A level button's press timer: only a press released within 0.15 s is a tap that picks the
// level; a longer one (a press that became a swipe) picks nothing.
#pragma once

#include "scene/component.h"

namespace snapsum {

class LevelCanvasScript;

class ButtonCustomer final : public Component {
public:
    static constexpr float kTapSeconds = 0.15f;

    explicit ButtonCustomer(LevelCanvasScript& levelCanvas) : levelCanvasScript(&levelCanvas) {}
    std::string_view TypeName() const override { return "ButtonCustomer"; }

    bool pointerClick = false;

    void PointerDown();
    // `number` is the button's level: 1 easy, 2 medium, 3 hard.
    void PointerUp(int number);
    // A press that turned into a swipe ends here: its timing stops, and it picks nothing.
    void PointerCancel();

    float heldFor() const { return timeCount; }
    // A held press is timed frame by frame.
    FrameDue NextFrameDue() const override {
        return pointerClick ? FrameDue::Now() : FrameDue::Never();
    }

private:
    void OnEnable() override;
    void Update(float dt) override;

    LevelCanvasScript* levelCanvasScript;
    float timeCount = 0.0f;
};

}  // namespace snapsum

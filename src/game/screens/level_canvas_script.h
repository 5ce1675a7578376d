// The level-select screen: a strip of three level pages slid sideways by swipes, a row of three
// indicators, the level buttons and the back button.
//
// Swipes are read on the fixed-rate step from the current touches, in layout-canvas units: the
// canvas is 1080 wide whatever the window, so "more than 250 from the left edge" means the same
// on every screen.
#pragma once

#include "scene/component.h"
#include "scene/geometry.h"

namespace snapsum {

class Node;

class LevelCanvasScript final : public Component {
public:
    // The strip x that shows page 0; page i is shown at 1620 - 1080 i.
    static constexpr float kFirstPageX = 1620.0f;
    static constexpr float kPageWidth = 1080.0f;
    static constexpr float kSwipeFromX = 250.0f;
    // Indicator colours: the page in view, and the others.
    static constexpr Colour kInView = Colour::Bytes(140, 158, 197);
    static constexpr Colour kOther = Colour::Bytes(72, 85, 112);

    // `strip` carries the three pages; child i of `indicators` marks page i.
    LevelCanvasScript(Node& strip, Node& indicators);
    std::string_view TypeName() const override { return "LevelCanvasScript"; }

    void Click_Button_PlayLevel(int level);
    void Click_Button_Back();
    // End of the exit animation: back to the start screen, or a new game.
    void EventWhenChooseLevelPlay();
    // Slides the strip to `anchorposNew` (layout units); the first step runs at once.
    RoutineHandle ChangeRectTransform(float time, Vec2 anchorposNew);

    int level() const { return nowLevel; }
    bool isBack() const { return m_isBack; }
    bool isChangingLevel() const { return m_isChangeLevel; }

private:
    class Slide;

    void FixedUpdate(float dt) override;
    void Step(int by);
    void PaintIndicators();

    Node* m_rectGroupType;
    Node* m_rectGroupSelect;
    bool m_isChangeLevel = false;
    int nowLevel = 0;
    bool m_isBack = false;
};

}  // namespace snapsum

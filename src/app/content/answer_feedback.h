// What the play screen shows of each answer, beside the game's own writes: the pressed button
// green when right, red with the right one green when wrong, the right one green and "Time!" on
// the countdown panel when the time ran out, and the countdown bar in a warning colour for its
// last second and a half (in the look of the colour mode). A marked button shows its sign as
// well, a check when right and a cross when wrong, so the marks read without their colours. The
// view only: the game's rules, timings and log are untouched.
#pragma once

#include <array>
#include <string_view>

#include "scene/component.h"
#include "scene/geometry.h"

namespace snapsum {

class Node;
class Slider;

class AnswerFeedback final : public Component {
public:
    enum class Mark : std::uint8_t { none, right, wrong };
    // The signs of the marks: U+2713 CHECK MARK and U+2717 BALLOT X.
    static constexpr std::string_view kRightSign = "\xE2\x9C\x93";
    static constexpr std::string_view kWrongSign = "\xE2\x9C\x97";

    // `answers` holds the four answer buttons, `panel` is the time-and-score panel with its
    // `timeUp` label (hidden until a time-out) and the countdown `bar`.
    AnswerFeedback(Node& answers, Node& panel, Node& timeUp, Slider& bar);
    std::string_view TypeName() const override { return "AnswerFeedback"; }

    // Answer button `button` was clicked: called before the game judges it.
    void Answered(int button);

    // For the state: each button's mark while it plays out, and whether the time ran out.
    const std::array<Mark, 4>& marks() const { return marks_; }
    bool timeUp() const;
    bool barWarns() const;

private:
    void Update(float dt) override;
    void MarkButton(int button, Mark mark);
    // The button's sign shown for `mark`, or hidden for none.
    static void ShowSign(Node& button, Mark mark);
    // The end of an answer button's play-out: the marks go with it.
    void ClearMarks();
    int RightButton() const;

    Node* m_answers;
    Node* m_panel;
    Node* m_timeUp;
    Slider* m_bar;
    std::array<Mark, 4> marks_{};
    std::array<Colour, 4> restColours_{};
    bool answered_ = false;   // an answer was given to the question on screen
    bool answersOn_ = false;  // as the last frame saw the answer buttons
    bool panelOn_ = false;    // as the last frame saw the panel
    bool barWarns_ = false;   // the bar is in its warning colour
};

}  // namespace snapsum

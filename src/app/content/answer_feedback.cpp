/*
 * Colours and signs the answer buttons, and sets the "time ran out" label and the countdown bar's
 * colour. Answered marks buttons at the press, while Update compares each frame's animator states
 * with the last frame's to find a new question or a time-out. Both paths go through MarkButton,
 * which keeps a button's resting colour until ClearMarks, published under its name, puts it back.
 * The answered_ flag links them: a press sets it, and a panel that goes out without it counts as a
 * time-out.
 */
#include "app/content/answer_feedback.h"

#include <charconv>
#include <string>

#include "app/content/look.h"
#include "app/content/node_paths.h"
#include "game/play/question_and_answer_script.h"
#include "game/play/time_count_script.h"
#include "game/screens/game_mng.h"
#include "scene/scene.h"

namespace snapsum {

namespace {

bool On(const Node* node) {
    return node != nullptr && node->animator() != nullptr && node->animator()->on();
}

}  // namespace

AnswerFeedback::AnswerFeedback(Node& answers, Node& panel, Node& timeUp, Slider& bar)
    : m_answers(&answers), m_panel(&panel), m_timeUp(&timeUp), m_bar(&bar) {
    Publish("ClearMarks", [this] { ClearMarks(); });
}

// Reads the current answer's text as a button index: "2" gives 2, while an empty text or one with
// trailing characters, such as "2x", gives -1.
int AnswerFeedback::RightButton() const {
    const QuestionAndAnswerScript* play = QuestionAndAnswerScript::Instance();
    if (play == nullptr || play->nowAnswer().empty()) {
        return -1;
    }
    // std::from_chars rather than std::stoi: the page's module then carries no printf, which
    // only stoi's error path used.
    const std::string& answer = play->nowAnswer();
    int button = -1;
    const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), button);
    return error == std::errc{} && end == answer.data() + answer.size() ? button : -1;
}

void AnswerFeedback::Answered(int button) {
    // A played-out button takes no press, so each question is answered once.
    answered_ = true;
    const int right = RightButton();
    if (button == right) {
        MarkButton(button, Mark::right);
        return;
    }
    MarkButton(button, Mark::wrong);
    MarkButton(right, Mark::right);
}

void AnswerFeedback::MarkButton(int button, Mark mark) {
    // A -1 from RightButton ends here, so callers pass it on unchecked. The same index reaches
    // marks_ and restColours_, which hold four entries.
    Node* node = button >= 0 ? m_answers->child(static_cast<std::size_t>(button)) : nullptr;
    if (node == nullptr || node->image() == nullptr) {
        return;
    }
    const auto i = static_cast<std::size_t>(button);
    // Only the first mark saves the colour; saving again on a marked button would keep the mark's
    // colour as the resting one.
    if (marks_[i] == Mark::none) {
        restColours_[i] = node->image()->colour();
    }
    marks_[i] = mark;
    node->image()->SetColour(mark == Mark::right ? look::kMarkRight : look::kMarkWrong);
    ShowSign(*node, mark);
}

void AnswerFeedback::ShowSign(Node& button, Mark mark) {
    // Every button's sign is looked up by the leaf name of the first one's, so all must share that
    // name.
    Node* sign = button.Find(paths::Leaf(paths::AnswerMark(0)));
    if (sign == nullptr || sign->text() == nullptr) {
        return;
    }
    if (mark != Mark::none) {
        sign->text()->SetText(std::string(mark == Mark::right ? kRightSign : kWrongSign));
    }
    sign->SetActive(mark != Mark::none);
}

void AnswerFeedback::ClearMarks() {
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        if (marks_[i] != Mark::none) {
            if (Node* node = m_answers->child(i); node != nullptr && node->image() != nullptr) {
                node->image()->SetColour(restColours_[i]);
                ShowSign(*node, Mark::none);
            }
            marks_[i] = Mark::none;
        }
    }
}

bool AnswerFeedback::timeUp() const {
    return m_timeUp->activeSelf();
}

bool AnswerFeedback::barWarns() const {
    return barWarns_;
}

// Each frame, after the countdown's own step: a new question, a time-out, and the bar's colour.
void AnswerFeedback::Update(float /*dt*/) {
    const bool answersOn = On(m_answers->child(0));
    // Only the change from off to on counts, so answered_ survives the frames in which the buttons
    // stay in.
    if (answersOn && !answersOn_) {
        answered_ = false;  // the buttons came back in: a new question
    }
    answersOn_ = answersOn;

    const bool panelOn = On(m_panel);
    if (panelOn && !panelOn_) {
        m_timeUp->SetActive(false);
    } else if (!panelOn && panelOn_ && !answered_) {
        // The panel plays out with no answer given: the time ran out.
        m_timeUp->SetActive(true);
        MarkButton(RightButton(), Mark::right);
    }
    panelOn_ = panelOn;

    const TimeCountScript* timer = TimeCountScript::Instance();
    barWarns_ =
        timer != nullptr && timer->m_canCountTime && timer->timeLeft() < look::kTimerWarningSeconds;
    const GameMng* game = GameMng::Instance();
    const Colour fill = look::InMode(barWarns_ ? look::kTimerWarning : look::kTimerFill,
                                     game != nullptr && game->m_isNightMode);
    // Written only on a difference, so the scene is not marked changed every frame; a switch of
    // colour mode is picked up here too.
    if (!(m_bar->fill == fill)) {
        m_bar->fill = fill;
        scene().MarkChanged();
    }
}

}  // namespace snapsum

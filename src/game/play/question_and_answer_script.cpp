/*
 * Runs a game as a loop of questions over the view nodes. CreateNewQuestion has a question built
 * and shown, and Click_Answer judges the reply: a right one schedules ShowNewQuestion, a wrong one
 * goes through HideAnswerAndQuestion to EndEvent. Both paths first switch the nodes off and hide
 * the layout only after a delay. The layout index and the right answer, saved when a question is
 * shown, are what the later steps work from. The timer, score, game and ad manager are looked up
 * at each use and skipped when absent.
 */
#include "game/play/question_and_answer_script.h"

#include "game/ads/ads_mng.h"
#include "game/play/score_mng.h"
#include "game/play/time_count_script.h"
#include "game/screens/game_mng.h"
#include "scene/scene.h"

namespace snapsum {

namespace {

// Both waits begin when the nodes are switched off, and the layout is deactivated when they end. A
// wait shorter than the play-out animation would cut it off.
constexpr float kNextQuestionDelay = 0.65f;
constexpr float kEndDelay = 0.5f;

// Accepts a null node or one without an animator, so callers can pass the result of child()
// unchecked.
void SetOn(Node* node, bool on) {
    if (node != nullptr && node->animator() != nullptr) {
        node->animator()->SetBool(Animator::kOn, on);
    }
}

// Child 0 of a slot or button carries its label or picture.
Node* Face(Node* node) {
    return node == nullptr ? nullptr : node->child(0);
}

void PlayOutChildren(Node* group) {
    if (group == nullptr) {
        return;
    }
    for (Node* child : group->children()) {
        SetOn(child, false);
    }
}

}  // namespace

QuestionAndAnswerScript::QuestionAndAnswerScript(Node& answers, Node& question, Node& timeAndScore)
    : m_AnswerTransform(&answers),
      m_QuestionTransform(&question),
      m_TimeAndScoreTransform(&timeAndScore) {
    // ShowNewQuestion and EndEvent run through Invoke under these names, so the strings here must
    // match those in Click_Answer and HideAnswerAndQuestion.
    Publish("ShowNewQuestion", [this] { ShowNewQuestion(); });
    Publish("EndEvent", [this] { EndEvent(); });
}

Level QuestionAndAnswerScript::LevelNow() const {
    const GameMng* game = GameMng::Instance();
    return game == nullptr ? Level::medium : game->m_levelNow;
}

std::int32_t QuestionAndAnswerScript::TotalNumber() const {
    // The qualifier is needed: a plain TotalNumber would find this member, which takes no
    // arguments, and hide the namespace's function.
    return snapsum::TotalNumber(m_listNumber, m_listPhepTinh);
}

void QuestionAndAnswerScript::CreateNewQuestion() {
    SetOn(m_TimeAndScoreTransform, true);
    if (TimeCountScript* timer = TimeCountScript::Instance()) {
        const GameMng* game = GameMng::Instance();
        timer->ResetTime(game != nullptr ? game->QuestionSeconds()
                                         : TimeCountScript::kQuestionSeconds);
        const ScoreMng* score = ScoreMng::Instance();
        // At score 0 the question has no running countdown. Once a right answer has raised the
        // score to 1, the next question is timed.
        timer->m_canCountTime = score != nullptr && score->m_nowScore > 0;
    }
    // The question engine draws the question; the lists are refilled, never replaced.
    const Question question = BuildQuestion(LevelNow(), services().random);
    // A reference taken from numbers() or operators() sees the new question after this, but
    // iterators into the old contents must not be kept across it.
    m_listNumber.assign(question.numbers.begin(), question.numbers.end());
    m_listPhepTinh.assign(question.operators.begin(), question.operators.end());
    m_listAnswer.assign(question.wrongAnswers.begin(), question.wrongAnswers.end());
    ShowAnswerAndQuestion(question);
}

const std::string& QuestionAndAnswerScript::Picture(PhepTinh op) const {
    switch (op) {
        case PhepTinh::cong:
            return m_sprite_PhepCong;
        case PhepTinh::tru:
            return m_sprite_PhepTru;
        case PhepTinh::nhan:
            return m_sprite_PhepNhan;
        case PhepTinh::chia:
            return m_sprite_PhepChia;
    }
    // Reached only by a value outside the four cases, since the switch has no default.
    return m_sprite_PhepCong;
}

void QuestionAndAnswerScript::ShowAnswerAndQuestion(const Question& question) {
    const int num = question.layout;
    // Remembered so that PlayOutQuestion, ShowNewQuestion and EndEvent can find this layout again.
    m_childQuestionNowShow = num;
    for (std::size_t button = 0; button < question.answers.size(); ++button) {
        Node* node = m_AnswerTransform->child(button);
        if (Node* face = Face(node); face != nullptr && face->text() != nullptr) {
            face->text()->SetText(NumberText(question.answers[button]));
        }
        SetOn(node, true);
    }
    // Kept as text because Click_Answer receives the choice as text and hands both to
    // IsRightAnswer. It is set before the layout is looked up, so the buttons can be judged even
    // if the layout is missing.
    m_nowAnswer = NumberText(question.right);

    Node* layout = m_QuestionTransform->child(static_cast<std::size_t>(num));
    if (layout == nullptr) {
        return;
    }
    layout->SetActive(true);
    Node* numbers = layout->child(0);
    Node* operators = layout->child(1);
    // The list sets the count: three numbers fill slots 0 to 2 and leave further slots as they
    // were. A missing group skips the loop, and a slot without a label is still switched on.
    for (std::size_t i = 0; numbers != nullptr && i < m_listNumber.size(); ++i) {
        Node* slot = numbers->child(i);
        if (Node* face = Face(slot); face != nullptr && face->text() != nullptr) {
            face->text()->SetText(NumberText(m_listNumber[i]));
        }
        SetOn(slot, true);
    }
    for (std::size_t i = 0; operators != nullptr && i < m_listPhepTinh.size(); ++i) {
        Node* slot = operators->child(i);
        if (Node* face = Face(slot); face != nullptr && face->image() != nullptr) {
            face->image()->SetPicture(Picture(m_listPhepTinh[i]));
        }
        SetOn(slot, true);
    }
}

void QuestionAndAnswerScript::PlayOutQuestion() {
    // The index is -1 until a first question has been shown, and then there is nothing to play
    // out.
    if (m_childQuestionNowShow < 0) {
        return;
    }
    Node* layout = m_QuestionTransform->child(static_cast<std::size_t>(m_childQuestionNowShow));
    if (layout != nullptr) {
        PlayOutChildren(layout->child(0));
        PlayOutChildren(layout->child(1));
    }
}

void QuestionAndAnswerScript::PlayOutAnswers() {
    PlayOutChildren(m_AnswerTransform);
}

void QuestionAndAnswerScript::Click_Answer(std::string_view str) {
    const bool right = IsRightAnswer(str, m_nowAnswer);
    if (TimeCountScript* timer = TimeCountScript::Instance()) {
        timer->m_canCountTime = false;
    }
    if (!right) {
        HideAnswerAndQuestion();
        return;
    }
    if (ScoreMng* score = ScoreMng::Instance()) {
        // The score rises before the next question is created, because CreateNewQuestion reads it
        // to decide whether the countdown runs.
        score->ChangeScore();
    }
    PlayOutQuestion();
    PlayOutAnswers();
    Invoke("ShowNewQuestion", kNextQuestionDelay);
}

void QuestionAndAnswerScript::HideAnswerAndQuestion() {
    // Callers other than Click_Answer can come here directly, so the countdown is stopped here
    // too; after a wrong answer it is already off.
    if (TimeCountScript* timer = TimeCountScript::Instance()) {
        timer->m_canCountTime = false;
    }
    PlayOutQuestion();
    PlayOutAnswers();
    // The panel leaves only at the end of a game; between questions it stays in.
    SetOn(m_TimeAndScoreTransform, false);
    Invoke("EndEvent", kEndDelay);
}

void QuestionAndAnswerScript::ShowNewQuestion() {
    // The index still names the answered question's layout. It must be hidden before
    // CreateNewQuestion overwrites the index, or a question with another layout would appear
    // beside it.
    if (Node* layout =
            m_QuestionTransform->child(static_cast<std::size_t>(m_childQuestionNowShow))) {
        layout->SetActive(false);
    }
    const GameMng* game = GameMng::Instance();
    // A game lost during the wait gets no further question, though its old layout has been hidden.
    if (game != nullptr && !game->m_lose) {
        CreateNewQuestion();
    }
}

void QuestionAndAnswerScript::EndEvent() {
    GameMng* game = GameMng::Instance();
    if (game != nullptr) {
        // Set before EndGame is called, and also what stops a ShowNewQuestion still pending from
        // starting another question.
        game->m_lose = true;
    }
    if (Node* layout =
            m_QuestionTransform->child(static_cast<std::size_t>(m_childQuestionNowShow))) {
        layout->SetActive(false);
    }
    if (game != nullptr) {
        game->EndGame();
    }
    // Asked at every game over; whether an ad shows is the ad manager's call.
    if (AdsMng* ads = AdsMng::Instance()) {
        ads->Show_Interstitial();
    }
}

}  // namespace snapsum

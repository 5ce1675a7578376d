#include "game/play/question_and_answer_script.h"

#include <gtest/gtest.h>

#include "fixtures/game_fixture.h"

namespace snapsum {
namespace {

using fixtures::Joined;
using fixtures::SumDraws;
using fixtures::The;

// Writes "LayoutK shown" and "LayoutK hidden" as the layout it sits on is activated and
// deactivated, into one list for all four layouts.
class LayoutWatch final : public Component {
public:
    explicit LayoutWatch(std::vector<std::string>& events) : events_(events) {}
    std::string_view TypeName() const override { return "LayoutWatch"; }

private:
    void OnEnable() override { events_.push_back(node().name() + " shown"); }
    void OnDisable() override { events_.push_back(node().name() + " hidden"); }

    std::vector<std::string>& events_;
};

class PlayLoopTest : public fixtures::GameTest {
protected:
    void WatchLayouts() {
        for (Node* layout : At("Play/Question").children()) {
            layout->AddComponent<LayoutWatch>(layoutEvents);
        }
    }
    std::vector<std::string> TakeLayoutEvents() { return std::exchange(layoutEvents, {}); }
    // The layouts active themselves (the play panel may be hidden around them).
    std::vector<std::string> ShownLayouts() {
        std::vector<std::string> shown;
        for (const Node* layout : At("Play/Question").children()) {
            if (layout->activeSelf()) {
                shown.push_back(layout->name());
            }
        }
        return shown;
    }
    std::vector<std::string> AnswerTexts() {
        std::vector<std::string> texts;
        for (int i = 0; i < 4; ++i) {
            texts.push_back(TextAt("Play/Answers/" + std::to_string(i) + "/Label"));
        }
        return texts;
    }
    // "On" of every number slot, then every operator slot, of a layout.
    std::vector<bool> SlotsOn(const std::string& layout) {
        std::vector<bool> on;
        for (const char* group : {"/Numbers", "/Operators"}) {
            for (const Node* slot : At("Play/Question/" + layout + group).children()) {
                on.push_back(slot->animator()->on());
            }
        }
        return on;
    }

    std::vector<std::string> layoutEvents;
};

TEST_F(PlayLoopTest, TheFirstQuestionIsUntimedAndTheSecondCountsDown) {
    Launch();
    StartGame();
    Frames(10 * 60);
    EXPECT_FALSE(The<TimeCountScript>().m_canCountTime);
    EXPECT_EQ(Bar(), 1.0f);
    EXPECT_TRUE(Shown("Play"));
    EXPECT_FALSE(Shown("End"));
    EXPECT_EQ(Logged("thua"), 0);

    AnswerRight(1);
    EXPECT_TRUE(The<TimeCountScript>().m_canCountTime);
    EXPECT_EQ(Bar(), 1.0f);
    Frames(60);
    EXPECT_NEAR(Bar(), 0.8f, 1e-4f);
    Frames(60);
    EXPECT_NEAR(Bar(), 0.6f, 1e-4f);
}

// Three questions: 3 + 4 (layout 0, right button 2), then 1 + 2 + 3 (layout 1, button 0), then
// 2 + 2 + 2 (layout 1 again, button 3).
TEST_F(PlayLoopTest, ARightAnswerScoresAtOnceAndTheNextQuestionComesAfter065Seconds) {
    Launch(
        Replaying(Joined({SumDraws({3, 4}, 2), SumDraws({1, 2, 3}, 0), SumDraws({2, 2, 2}, 3)})));
    WatchLayouts();
    StartGame();
    EXPECT_EQ(AnswerTexts(), (std::vector<std::string>{"0", "1", "7", "2"}));
    EXPECT_EQ(TextAt("Play/Question/Layout0/Numbers/0/Label"), "3");
    EXPECT_EQ(TextAt("Play/Question/Layout0/Numbers/1/Label"), "4");
    EXPECT_EQ(At("Play/Question/Layout0/Operators/0/Picture").image()->picture(),
              The<QuestionAndAnswerScript>().m_sprite_PhepCong);
    EXPECT_EQ(SlotsOn("Layout0"), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(TakeLayoutEvents(), (std::vector<std::string>{"Layout0 shown"}));

    TapAnswer("2");
    EXPECT_EQ(The<ScoreMng>().m_nowScore, 1);
    EXPECT_EQ(TextAt("Play/TimeAndScore/Score"), "1");
    EXPECT_TRUE(On("Play/TimeAndScore"));
    EXPECT_EQ(AnswersOn(), std::vector<bool>(4, false));
    EXPECT_EQ(SlotsOn("Layout0"), (std::vector<bool>{false, false, false}));

    Frames(38);  // 0.633 s after the answer
    EXPECT_EQ(ShownLayouts(), (std::vector<std::string>{"Layout0"}));
    EXPECT_EQ(AnswersOn(), std::vector<bool>(4, false));
    Frames(1);  // 0.65 s
    EXPECT_EQ(ShownLayouts(), (std::vector<std::string>{"Layout1"}));
    EXPECT_EQ(TakeLayoutEvents(), (std::vector<std::string>{"Layout0 hidden", "Layout1 shown"}));
    EXPECT_EQ(AnswerTexts(), (std::vector<std::string>{"6", "0", "1", "2"}));
    EXPECT_EQ(AnswersOn(), std::vector<bool>(4, true));
    EXPECT_EQ(SlotsOn("Layout1"), std::vector<bool>(5, true));

    // The same layout again: hidden first, then shown with the new question.
    TapAnswer("0");
    EXPECT_EQ(TextAt("Play/TimeAndScore/Score"), "2");
    Frames(39);
    EXPECT_EQ(TakeLayoutEvents(), (std::vector<std::string>{"Layout1 hidden", "Layout1 shown"}));
    EXPECT_EQ(ShownLayouts(), (std::vector<std::string>{"Layout1"}));
    EXPECT_EQ(The<QuestionAndAnswerScript>().nowAnswer(), "3");
    EXPECT_TRUE(On("Play/TimeAndScore"));
}

TEST_F(PlayLoopTest, AWrongAnswerPlaysEverythingOutAtOnceAndEndsTheGameHalfASecondLater) {
    Launch(Replaying(SumDraws({3, 4}, 2)));
    StartGame();
    TapAnswer("1");
    EXPECT_EQ(AnswersOn(), std::vector<bool>(4, false));
    EXPECT_EQ(SlotsOn("Layout0"), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(On("Play/TimeAndScore"));
    EXPECT_EQ(The<ScoreMng>().m_nowScore, 0);

    Frames(29);  // 0.483 s
    EXPECT_EQ(ShownLayouts(), (std::vector<std::string>{"Layout0"}));
    EXPECT_FALSE(Shown("End"));
    EXPECT_FALSE(The<GameMng>().m_lose);
    EXPECT_EQ(FramesUntil([&] { return Shown("End"); }), 1) << "the 30th frame, 0.5 s later";
    EXPECT_FALSE(Shown("Play"));
    EXPECT_EQ(ShownLayouts(), std::vector<std::string>{});
    EXPECT_TRUE(The<GameMng>().m_lose);
    EXPECT_FALSE(GameOverRepeats());
}

// Buttons that have played out take no press, so an answer cannot be given twice.
TEST_F(PlayLoopTest, APlayedOutAnswerButtonTakesNoPress) {
    Launch();
    StartGame();
    const std::string right = Right();
    TapAnswer(right);
    TapAnswer(right);
    TapAnswer(Wrong());
    EXPECT_EQ(The<ScoreMng>().m_nowScore, 1);
    EXPECT_TRUE(On("Play/TimeAndScore"));
    runner().Wait(fixtures::kNextQuestionSeconds);
    EXPECT_EQ(AnswersOn(), std::vector<bool>(4, true));
    EXPECT_TRUE(The<TimeCountScript>().m_canCountTime);
    EXPECT_EQ(The<ScoreMng>().m_nowScore, 1);

    // A wrong answer, then more presses while it plays out: the game ends once.
    const std::string wrong = Wrong();
    TapAnswer(wrong);
    TapAnswer(wrong);
    TapAnswer(Right());
    FramesUntil([&] { return Shown("End"); });
    ASSERT_TRUE(Shown("End"));
    EXPECT_FALSE(GameOverRepeats());
    EXPECT_EQ(The<ScoreMng>().m_nowScore, 1);
}

// Click_Answer keeps no record of an answer given: called directly, a wrong answer after a right
// one still loses, and the pending next question then builds nothing.
TEST_F(PlayLoopTest, TheNextQuestionIsNotBuiltOnceTheGameIsLost) {
    Launch(Replaying(SumDraws({3, 4}, 2)));  // no draws for a second question
    StartGame();
    The<QuestionAndAnswerScript>().Click_Answer("2");
    The<QuestionAndAnswerScript>().Click_Answer("3");
    runner().Wait(1.0);
    EXPECT_TRUE(Shown("End"));
    EXPECT_TRUE(The<GameMng>().m_lose);
    EXPECT_EQ(ShownLayouts(), std::vector<std::string>{});
    EXPECT_FALSE(On("Play/TimeAndScore"));
    EXPECT_EQ(The<ScoreMng>().m_nowScore, 1);
}

}  // namespace
}  // namespace snapsum

// What the play screen shows of each answer, as the state reports it: the pressed button marked
// right, or wrong with the right one marked too, "Time!" and the right one after a time-out, the
// countdown bar's last second and a half, and on the end screen the question with its value and
// a new best announced. The game's own rules and log are the same with or without it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/content/node_paths.h"
#include "fixtures/game_fixture.h"
#include "fixtures/state.h"

namespace snapsum {
namespace {

using fixtures::The;
using Json = nlohmann::ordered_json;

class AnswerFeedbackTest : public fixtures::GameTest {
protected:
    // 3 + 4 (right on 2), then 1 + 2 + 3 (right on 0), then 4 + 5 (right on 1).
    void SetUp() override {
        Launch(Replaying(
            fixtures::Joined({fixtures::SumDraws({3, 4}, 2), fixtures::SumDraws({1, 2, 3}, 0),
                              fixtures::SumDraws({4, 5}, 1)})));
        StartGame();
        runner().Wait(0.25);  // the buttons have popped in, as a player sees them
    }
    Json Feedback() { return StateJson(*session)["feedback"]; }
    static Json Marks(const char* a, const char* b, const char* c, const char* d) {
        return Json::array({a, b, c, d});
    }
};

TEST_F(AnswerFeedbackTest, ARightAnswerMarksThePressedButtonUntilItHasPlayedOut) {
    TapAnswer("2");
    EXPECT_EQ(Feedback()["marks"], Marks("", "", "right", ""));
    Frames(23);  // 0.4 s of play-out, its first half held
    EXPECT_EQ(Feedback()["marks"], Marks("", "", "", ""));
    runner().Wait(fixtures::kNextQuestionSeconds);
    EXPECT_EQ(At(paths::Answer(2)).image()->colour(), At(paths::Answer(0)).image()->colour())
        << "the next question's buttons are all alike again";
    EXPECT_FALSE(Feedback()["timeUp"]);
}

// The marks read without their colours, and the question they answer stays in view with them.
TEST_F(AnswerFeedbackTest, EachMarkShowsItsSignAndTheQuestionStaysWhileTheyShow) {
    const auto sign = [this](int i) {
        return Shown(paths::AnswerMark(i)) ? TextAt(paths::AnswerMark(i)) : std::string("hidden");
    };
    const std::string slot = paths::Layout(0) + "/Numbers/0";
    const float atRest = At(slot).CanvasRect().size.x;
    const std::string number = TextAt(paths::AnswerLabel(3));
    TapAnswer("3");
    EXPECT_EQ(sign(2), "\u2713");
    EXPECT_EQ(sign(3), "\u2717");
    EXPECT_EQ(sign(0), "hidden");
    EXPECT_EQ(sign(1), "hidden");
    EXPECT_EQ(TextAt(paths::AnswerLabel(3)), number) << "the button's text stays its number";
    // The tap ran the first frame of the play-out; its first half (0.2 s) is held.
    int frames = 1;
    for (; Feedback()["marks"] != Marks("", "", "", "") && frames < 60; ++frames) {
        const float drawn = At(slot).CanvasRect().size.x;
        EXPECT_GT(drawn, 0.0f) << "the question is gone " << frames << " frames in";
        if (frames < 12) {
            EXPECT_EQ(drawn, atRest) << "held as the buttons are, " << frames << " frames in";
        }
        Frames(1);
    }
    EXPECT_EQ(frames, 24) << "the marks show for the 0.4 s of the play-out";
    EXPECT_EQ(sign(2), "hidden");
    EXPECT_EQ(sign(3), "hidden");
}

TEST_F(AnswerFeedbackTest, AWrongAnswerMarksItAndTheRightOneAndTheEndShowsTheQuestion) {
    TapAnswer("3");
    EXPECT_EQ(Feedback()["marks"], Marks("", "", "right", "wrong"));
    EXPECT_FALSE(Feedback()["timeUp"]);
    Lose();
    EXPECT_EQ(TextAt(std::string(paths::kEndQuestion)), "3 + 4 = 7");
    EXPECT_FALSE(Shown(std::string(paths::kEndNewBest))) << "a score of 0 beats nothing";
    EXPECT_EQ(Logged("thua"), 0);
}

TEST_F(AnswerFeedbackTest, ATimeOutSaysTimeMarksTheRightAnswerAndTheBarWarnsBefore) {
    AnswerRight(1);  // the second question is timed
    runner().Wait(3.45);
    EXPECT_FALSE(Feedback()["barWarning"]) << "1.55 s left";
    runner().Wait(0.1);
    EXPECT_TRUE(Feedback()["barWarning"]) << "1.45 s left";
    FramesUntil([] { return !The<TimeCountScript>().m_canCountTime; }, 120);
    EXPECT_EQ(Logged("thua"), 1);
    EXPECT_TRUE(Feedback()["timeUp"]);
    EXPECT_EQ(Feedback()["marks"], Marks("right", "", "", ""));
    runner().Wait(fixtures::kEndSeconds + HeadlessRunner::kDefaultDt);
    ASSERT_TRUE(Shown(std::string(paths::kEnd)));
    EXPECT_EQ(TextAt(std::string(paths::kEndQuestion)), "1 + 2 + 3 = 6");
    EXPECT_TRUE(Shown(std::string(paths::kEndNewBest))) << "1 beats the best of 0";

    runner().Tap(std::string(paths::kPlayAgainButton));
    runner().Wait(0.3);
    EXPECT_FALSE(Feedback()["timeUp"]) << "a new game's panel is clear";
    EXPECT_EQ(Feedback()["marks"], Marks("", "", "", ""));
}

}  // namespace
}  // namespace snapsum

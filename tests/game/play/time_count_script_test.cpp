#include "game/play/time_count_script.h"

#include <gtest/gtest.h>

#include "fixtures/game_fixture.h"

namespace snapsum {
namespace {

using fixtures::The;

class TimerTest : public fixtures::GameTest {};

// Frames of 1.25 s take the 5 s of a timed question to exactly 0 in four ticks; 0 still counts
// as time left, the fifth tick takes it below 0, and only the sixth finds it below 0 and ends the
// question.
TEST_F(TimerTest, RunsOutOnTheTickAfterTheOneThatCrossesZeroAndEndsTheGameOnce) {
    SessionOptions options;
    options.maxDt = 2.0;
    Launch(options);
    StartGame();
    AnswerRight(1);
    const TimeCountScript& timer = The<TimeCountScript>();
    ASSERT_TRUE(timer.m_canCountTime);
    ASSERT_EQ(timer.timeLeft(), 5.0f);

    struct Tick {
        float left;
        float bar;
        int timeOuts;
    };
    const Tick ticks[] = {{3.75f, 0.75f, 0}, {2.5f, 0.5f, 0},     {1.25f, 0.25f, 0},
                          {0.0f, 0.0f, 0},   {-1.25f, -0.25f, 0}, {-1.25f, -0.25f, 1}};
    for (const Tick& tick : ticks) {
        runner().Frame(1.25);
        EXPECT_EQ(timer.timeLeft(), tick.left);
        EXPECT_EQ(Bar(), tick.bar);
        EXPECT_EQ(Logged("thua"), tick.timeOuts) << "time left " << tick.left;
    }
    EXPECT_FALSE(timer.m_canCountTime);
    EXPECT_FALSE(On("Play/TimeAndScore"));
    EXPECT_EQ(AnswersOn(), std::vector<bool>(4, false));

    Frames(29);  // 0.483 s after the time-out
    EXPECT_FALSE(Shown("End"));
    EXPECT_EQ(FramesUntil([&] { return Shown("End"); }), 1) << "the 30th frame, 0.5 s later";
    EXPECT_TRUE(The<GameMng>().m_lose);
    EXPECT_EQ(TextAt("End/Card/Score"), "1");
    EXPECT_FALSE(GameOverRepeats());
    runner().Wait(5.0);
    EXPECT_EQ(Logged("thua"), 1);
    EXPECT_EQ(Bar(), -0.25f);
}

// The time is below 0 but the time-out has not fired yet: a press is delivered before the
// timer's tick in the same frame, so the answer counts.
TEST_F(TimerTest, AnAnswerBeforeTheTimeOutFiresStillCounts) {
    SessionOptions options;
    options.maxDt = 2.0;
    Launch(options);
    StartGame();
    AnswerRight(1);
    for (int i = 0; i < 5; ++i) {
        runner().Frame(1.25);
    }
    ASSERT_LT(The<TimeCountScript>().timeLeft(), 0.0f);
    TapRight();
    EXPECT_EQ(Logged("thua"), 0);
    EXPECT_EQ(The<ScoreMng>().m_nowScore, 2);
    runner().Wait(fixtures::kNextQuestionSeconds);
    EXPECT_TRUE(The<TimeCountScript>().m_canCountTime);
    EXPECT_EQ(The<TimeCountScript>().timeLeft(), 5.0f);
    EXPECT_FALSE(Shown("End"));
}

TEST_F(TimerTest, AnAnswerFreezesTheTimeAndTheBar) {
    Launch();
    StartGame();
    AnswerRight(1);
    Frames(90);
    const float left = The<TimeCountScript>().timeLeft();
    const float bar = Bar();
    EXPECT_NEAR(left, 3.5f, 1e-4f);
    TapRight();
    Frames(30);  // before the next question resets it
    EXPECT_EQ(The<TimeCountScript>().timeLeft(), left);
    EXPECT_EQ(Bar(), bar);
}

}  // namespace
}  // namespace snapsum

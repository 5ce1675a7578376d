// More time, an assist of the session: each timed question of a game started with it allows 15 s
// instead of 5 (the first question still untimed), and its best is kept for the session only,
// apart from "Best Score", which it never raises.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fixtures/game_fixture.h"

namespace snapsum {
namespace {

using fixtures::The;

constexpr std::int32_t kNothing = -1;

class MoreTimeTest : public fixtures::GameTest {
protected:
    void LaunchWith(bool moreTime) {
        SessionOptions options;
        options.moreTime = moreTime;
        Launch(options);
    }
    std::int32_t StoredBest() const { return store.GetInt(ScoreMng::kBestScoreKey, kNothing); }
    // From the end screen, a new game of `score` right answers, lost on the next question.
    void PlayAgainTo(int score) {
        runner().Tap(std::string(paths::kPlayAgainButton));
        runner().Wait(fixtures::kPanelExitSeconds + HeadlessRunner::kDefaultDt);
        ASSERT_TRUE(Shown(std::string(paths::kPlay)));
        AnswerRight(score);
        Lose();
    }
};

TEST_F(MoreTimeTest, EachTimedQuestionAllowsFifteenSecondsAndTheFirstIsUntimed) {
    struct Case {
        bool moreTime;
        float full;
    };
    for (const Case c : {Case{false, 5.0f}, Case{true, 15.0f}}) {
        SCOPED_TRACE(c.full);
        LaunchWith(c.moreTime);
        log.lines.clear();
        EXPECT_EQ(session->moreTime(), c.moreTime);
        StartGame();
        runner().Wait(c.full + 1.0f);
        const TimeCountScript& timer = The<TimeCountScript>();
        EXPECT_FALSE(timer.m_canCountTime) << "the first question is untimed";
        EXPECT_EQ(Bar(), 1.0f);
        EXPECT_EQ(Logged("thua"), 0);

        AnswerRight(1);
        ASSERT_TRUE(timer.m_canCountTime);
        EXPECT_EQ(timer.m_timeCount, c.full);
        runner().Wait(c.full / 2.0f);
        EXPECT_NEAR(Bar(), 0.5f, 0.01f) << "the bar follows the full time";
        runner().Wait(c.full / 2.0f - 0.05f);
        EXPECT_TRUE(timer.m_canCountTime);
        EXPECT_EQ(Logged("thua"), 0);
        runner().Wait(0.1);
        EXPECT_EQ(Logged("thua"), 1) << "runs out once the full time has passed";
    }
}

// The assist switched during a game changes the next game, never the one under way.
TEST_F(MoreTimeTest, SwitchingItChangesTheNextGame) {
    LaunchWith(true);
    StartGame();
    AnswerRight(1);
    session->SetMoreTime(false);
    EXPECT_FALSE(session->moreTime());
    AnswerRight(1);
    EXPECT_EQ(The<TimeCountScript>().m_timeCount, 15.0f);
    Lose();
    EXPECT_TRUE(Shown(std::string(paths::kEndMoreTime))) << "a game played with more time";
    PlayAgainTo(1);
    EXPECT_FALSE(Shown(std::string(paths::kEndMoreTime)));
    EXPECT_EQ(StoredBest(), 1);
    session->SetMoreTime(true);
    runner().Tap(std::string(paths::kPlayAgainButton));
    runner().Wait(1.0);
    AnswerRight(1);
    EXPECT_EQ(The<TimeCountScript>().m_timeCount, 15.0f);
}

// A game with more time stores nothing and leaves the best as it is; its end screen shows the
// session's best with more time, marked "More time" and never "New best!". The start screen's
// best stays the 5 s games'.
TEST_F(MoreTimeTest, ItsBestLivesForTheSessionApartFromTheBestScore) {
    struct Game {
        bool moreTime;
        int score;
        const char* endBest;  // the end screen's best
        bool newBest;
        std::int32_t stored;  // "Best Score" afterwards, or kNothing
        const char* label;    // the start screen's best-score label afterwards
    };
    const Game games[] = {
        {true, 3, "3", false, kNothing, "Best Score : 0"},
        {true, 1, "3", false, kNothing, "Best Score : 0"},
        {false, 2, "2", true, 2, "Best : 2"},
        {true, 2, "3", false, 2, "Best : 2"},
        {false, 1, "2", false, 2, "Best : 2"},
        {true, 4, "4", false, 2, "Best : 2"},
    };
    LaunchWith(false);
    bool first = true;
    for (const Game& game : games) {
        SCOPED_TRACE(std::to_string(game.score) + (game.moreTime ? " with more time" : ""));
        session->SetMoreTime(game.moreTime);
        if (first) {
            PlayGameTo(game.score);
            first = false;
        } else {
            PlayAgainTo(game.score);
        }
        ASSERT_TRUE(Shown(std::string(paths::kEnd)));
        EXPECT_EQ(TextAt(std::string(paths::kEndScore)), std::to_string(game.score));
        EXPECT_EQ(TextAt(std::string(paths::kEndBest)), game.endBest);
        EXPECT_EQ(Shown(std::string(paths::kEndMoreTime)), game.moreTime);
        EXPECT_EQ(Shown(std::string(paths::kEndNewBest)), game.newBest);
        EXPECT_EQ(StoredBest(), game.stored);
        EXPECT_EQ(TextAt(std::string(paths::kBestScoreLabel)), game.label);
        EXPECT_EQ(The<ScoreMng>().m_bestScore, game.stored == kNothing ? 0 : game.stored);
    }
    EXPECT_EQ(store.Contents().size(), 1u) << "nothing else is stored";

    // The next launch has no best with more time, and no memory of the assist.
    Relaunch();
    EXPECT_FALSE(session->moreTime());
    EXPECT_EQ(TextAt(std::string(paths::kBestScoreLabel)), "Best Score : 2");
    session->SetMoreTime(true);
    PlayGameTo(1);
    EXPECT_EQ(TextAt(std::string(paths::kEndBest)), "1");
    EXPECT_TRUE(Shown(std::string(paths::kEndMoreTime)));
    EXPECT_EQ(StoredBest(), 2);
}

}  // namespace
}  // namespace snapsum

/*
 * Launches the game on an in-memory store and checks what its screens and managers hold
 * afterwards. One test varies the stored colour mode before each launch; the other two play a game
 * to its end, press End-screen buttons and wait out the panel's exit before reading the result.
 * Both then run on for 10 s to catch anything started late.
 */
#include "game/screens/game_mng.h"

#include <gtest/gtest.h>

#include <optional>

#include "fixtures/game_fixture.h"

namespace snapsum {
namespace {

using fixtures::The;

class GameMngTest : public fixtures::GameTest {};

TEST_F(GameMngTest, TheColourModeIsRestoredFromModeAtStartUp) {
    struct Case {
        std::optional<std::int32_t> stored;
        bool night;
    };
    // Only 1 or no stored value gives day mode; 0, 2 and -1 all give night.
    for (const Case c : {Case{std::nullopt, false}, Case{1, false}, Case{0, true}, Case{2, true},
                         Case{-1, true}}) {
        // Emptied for each case, and filled before the relaunch that reads it.
        store = MemoryStore{};
        if (c.stored) {
            store.SetInt(GameMng::kModeKey, *c.stored);
        }
        Relaunch();
        EXPECT_EQ(The<GameMng>().m_isNightMode, c.night) << "Mode " << c.stored.value_or(-99);
    }
}

// Play again from the end screen: a fresh game at the level last played, whatever layout and
// score the last game ended on.
TEST_F(GameMngTest, PlayAgainStartsAFreshUntimedGameAtTheSameLevel) {
    Launch();
    The<GameMng>().m_levelNow = Level::easy;
    PlayGameTo(2);
    runner().Tap("End/PlayButton");
    // The tap alone switches nothing: End stays up until its exit time has passed.
    EXPECT_TRUE(Shown("End"));
    EXPECT_FALSE(Shown("Play"));
    runner().Wait(fixtures::kPanelExitSeconds);

    EXPECT_FALSE(Shown("End"));
    EXPECT_TRUE(On("End"));
    EXPECT_TRUE(Shown("Play"));
    EXPECT_FALSE(The<GameMng>().m_lose);
    EXPECT_EQ(The<GameMng>().m_levelNow, Level::easy);
    EXPECT_EQ(The<ScoreMng>().m_nowScore, 0);
    EXPECT_EQ(TextAt("Play/TimeAndScore/Score"), "0");
    EXPECT_TRUE(On("Play/TimeAndScore"));
    EXPECT_EQ(AnswersOn(), std::vector<bool>(4, true));
    const auto& play = The<QuestionAndAnswerScript>();
    EXPECT_LE(play.numbers().size(), 3u);  // an easy question
    // No draws are replayed here, so the layout is counted, not named.
    int layoutsShown = 0;
    for (const Node* layout : At("Play/Question").children()) {
        layoutsShown += layout->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(layoutsShown, 1);

    // Twice the 5 s of a timed question, so a running countdown would have logged "thua" by now.
    runner().Wait(10.0);
    EXPECT_FALSE(The<TimeCountScript>().m_canCountTime);
    EXPECT_EQ(Bar(), 1.0f);
    EXPECT_TRUE(Shown("Play"));
    EXPECT_EQ(Logged("thua"), 0);
}

TEST_F(GameMngTest, HomeShowsTheStartScreenAndStartsNothing) {
    Launch();
    The<GameMng>().m_levelNow = Level::hard;
    // One point distinguishes the kept score from a new game's 0.
    PlayGameTo(1);
    runner().Tap("End/PlayButton");
    runner().Tap("End/HomeButton");  // while the panel leaves: the last press decides
    runner().Wait(fixtures::kPanelExitSeconds);

    EXPECT_TRUE(Shown("Start"));
    EXPECT_FALSE(Shown("End"));
    EXPECT_TRUE(On("End"));
    EXPECT_FALSE(Shown("Play"));
    EXPECT_EQ(The<GameMng>().m_levelNow, Level::hard);
    runner().Wait(10.0);
    EXPECT_TRUE(Shown("Start"));
    EXPECT_FALSE(Shown("Play"));
    EXPECT_FALSE(The<TimeCountScript>().m_canCountTime);
    EXPECT_EQ(The<ScoreMng>().m_nowScore, 1);  // the last game's, until the next one starts
}

}  // namespace
}  // namespace snapsum

#include "game/play/score_mng.h"

#include <gtest/gtest.h>

#include <optional>

#include "fixtures/game_fixture.h"

namespace snapsum {
namespace {

using fixtures::The;

constexpr std::int32_t kNothing = -1;

struct BestCase {
    const char* name;
    std::optional<std::int32_t> stored;  // before the launch
    int score;                           // of the one game played
    const char* label;                   // the best-score label after it
    std::int32_t best;                   // stored afterwards, or kNothing
    bool newBest;                        // the end screen says "New best!"
    // Stored by another copy of the game while this one plays.
    std::optional<std::int32_t> meanwhile = std::nullopt;
};

void PrintTo(const BestCase& c, std::ostream* out) {
    *out << c.name;
}

class BestScoreTest : public fixtures::GameTest, public ::testing::WithParamInterface<BestCase> {
protected:
    std::int32_t StoredBest() { return store.GetInt(ScoreMng::kBestScoreKey, kNothing); }
};

// The best score is settled at game over and is in the store at once: no shutdown between the
// game over and a new launch reading it back as "Best Score : ". A higher best another copy
// stored meanwhile is kept, and shown; "New best!" is said only when the score beat what the
// store held just before, whichever copy stored it. (That a file store judges a raise against
// what another copy wrote to its file is the file store's own test.)
TEST_P(BestScoreTest, IsSettledAtGameOverAndDurableAtOnce) {
    const BestCase& c = GetParam();
    store = MemoryStore{};
    if (c.stored) {
        store.SetInt(ScoreMng::kBestScoreKey, *c.stored);
    }
    Relaunch();
    const std::string before = "Best Score : " + std::to_string(c.stored.value_or(0));
    EXPECT_EQ(TextAt("Start/BestScoreButton/Label"), before);
    if (c.meanwhile) {
        store.SetInt(ScoreMng::kBestScoreKey, *c.meanwhile);
    }

    PlayGameTo(c.score);
    ASSERT_TRUE(Shown("End"));
    EXPECT_EQ(TextAt("Start/BestScoreButton/Label"), c.label);
    const std::int32_t best = c.best == kNothing ? 0 : c.best;
    EXPECT_EQ(TextAt("End/Card/Best"), std::to_string(best));
    EXPECT_EQ(TextAt("End/Card/Score"), std::to_string(c.score));
    EXPECT_EQ(Shown("End/Card/NewBest"), c.newBest);
    EXPECT_EQ(TextAt("Play/TimeAndScore/Score"), std::to_string(c.score));
    EXPECT_EQ(StoredBest(), c.best);

    Relaunch();
    EXPECT_EQ(TextAt("Start/BestScoreButton/Label"), "Best Score : " + std::to_string(best));
    EXPECT_EQ(The<ScoreMng>().m_bestScore, best);
}

INSTANTIATE_TEST_SUITE_P(
    Games, BestScoreTest,
    ::testing::Values(BestCase{"ScoreZeroWritesNothing", std::nullopt, 0, "Best Score : 0",
                               kNothing, false},
                      BestCase{"FirstBest", std::nullopt, 3, "Best : 3", 3, true},
                      BestCase{"Equal", 2, 2, "Best Score : 2", 2, false},
                      BestCase{"Lower", 4, 1, "Best Score : 4", 4, false},
                      BestCase{"Beaten", 2, 3, "Best : 3", 3, true},
                      BestCase{"AnotherCopyStoredMore", 5, 7, "Best : 10", 10, false, 10},
                      BestCase{"AnotherCopyStoredTheSame", 2, 5, "Best : 5", 5, false, 5},
                      BestCase{"AnotherCopyStoredLess", 2, 5, "Best : 5", 5, true, 4}),
    [](const ::testing::TestParamInfo<BestCase>& game) { return game.param.name; });

}  // namespace
}  // namespace snapsum

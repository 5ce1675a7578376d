#include "game/play/score_mng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
    ::testing::Values(
        BestCase{"ScoreZeroWritesNothing", std::nullopt, 0, "Best Score : 0", kNothing, false},
        BestCase{"FirstBest", std::nullopt, 3, "Best : 3", 3, true},
        BestCase{"Equal", 2, 2, "Best Score : 2", 2, false},
        BestCase{"Lower", 4, 1, "Best Score : 4", 4, false},
        BestCase{"Beaten", 2, 3, "Best : 3", 3, true},
        BestCase{"AnotherCopyStoredMore", 5, 7, "Best : 10", 10, false, 10},
        BestCase{"AnotherCopyStoredTheSame", 2, 5, "Best : 5", 5, false, 5},
        BestCase{"AnotherCopyStoredLess", 2, 5, "Best : 5", 5, true, 4},
        BestCase{"AnotherCopyStoredMoreThanALowerScore", 4, 2, "Best : 10", 10, false, 10}),
    [](const ::testing::TestParamInfo<BestCase>& game) { return game.param.name; });

// A store that answers a raise from its copy in memory, as the page's does, and whose medium
// settles each raise when the test says so. Another copy of the game writes to the medium alone.
class LateStore final : public Store {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override {
        return copy_.GetInt(key, defaultValue);
    }
    void SetInt(std::string_view key, std::int32_t value) override {
        copy_.SetInt(key, value);
        medium.SetInt(key, value);
    }
    RaiseOutcome RaiseInt(std::string_view key, std::int32_t value) override {
        RaiseOutcome shown = copy_.RaiseInt(key, value);
        shown.settling = ++raises_;
        waiting_.push_back({std::string(key), value, shown});
        return shown;
    }
    std::vector<SettledRaise> TakeSettledRaises() override { return std::move(settled_); }
    bool HasSettledRaises() const override { return !settled_.empty(); }
    std::map<std::string, std::int32_t, std::less<>> Contents() const override {
        return copy_.Contents();
    }

    // The medium settles every raise made so far, in order, as one transaction after another.
    void Settle() {
        for (const Waiting& raise : waiting_) {
            const RaiseOutcome there = medium.RaiseInt(raise.key, raise.value);
            const RaiseOutcome settled{std::max(raise.shown.kept, there.kept),
                                       raise.shown.rose && there.rose};
            copy_.RaiseInt(raise.key, settled.kept);
            settled_.push_back({raise.shown.settling, settled});
        }
        waiting_.clear();
    }

    MemoryStore medium;

private:
    struct Waiting {
        std::string key;
        std::int32_t value;
        RaiseOutcome shown;
    };
    MemoryStore copy_;
    std::uint64_t raises_ = 0;
    std::vector<Waiting> waiting_;
    std::vector<SettledRaise> settled_;
};

struct LateCase {
    const char* name;
    std::int32_t storedMeanwhile;  // by another copy, after this one read an empty store
    int score;
    std::int32_t best;  // shown and announced once the medium has answered
    bool newBest;
};

void PrintTo(const LateCase& c, std::ostream* out) {
    *out << c.name;
}

class LateBestTest : public fixtures::GameTest {
protected:
    void TearDown() override {
        GameTest::TearDown();
        session.reset();  // before the store it was given
    }
    void LaunchOnLateStore() {
        session.reset();
        session = GameSession::Create({}, {late, audio, urls, log, diagnostics});
    }
    // Frames until nothing is due: the screen is up and still.
    void UntilStill() {
        ASSERT_LT(FramesUntil([this] { return scene().NextFrameDue().never(); }, 600), 600);
    }
    std::string Announced() const { return session->announcer().last(); }

    LateStore late;
};

class LateBestTable : public LateBestTest, public ::testing::WithParamInterface<LateCase> {};

// The page's store answers a game over's raise from what it read at load, and its medium later:
// once that answer comes, the next frame shows and says the best the medium kept, and "New best!"
// only when the score beat what was stored, whichever copy stored it.
TEST_P(LateBestTable, TheMediumsAnswerPutsTheEndScreenRightInTheNextFrame) {
    const LateCase& c = GetParam();
    LaunchOnLateStore();
    late.medium.SetInt(ScoreMng::kBestScoreKey, c.storedMeanwhile);
    PlayGameTo(c.score);
    ASSERT_TRUE(Shown("End"));
    UntilStill();
    ASSERT_EQ(TextAt("End/Card/Best"), std::to_string(c.score)) << "the copy's own answer first";

    late.Settle();
    EXPECT_TRUE(scene().NextFrameDue().now()) << "the answer is due at once";
    runner().Frame();
    const std::string best = std::to_string(c.best);
    EXPECT_EQ(TextAt("End/Card/Best"), best);
    EXPECT_EQ(Shown("End/Card/NewBest"), c.newBest);
    EXPECT_EQ(Announced(), "Game over: score " + std::to_string(c.score) + ", best " + best +
                               (c.newBest ? ", new best" : ""));
    EXPECT_EQ(TextAt("Start/BestScoreButton/Label"), "Best : " + best);
    EXPECT_EQ(The<ScoreMng>().m_bestScore, c.best);
    EXPECT_EQ(late.GetInt(ScoreMng::kBestScoreKey, kNothing), c.best);
    EXPECT_EQ(late.medium.GetInt(ScoreMng::kBestScoreKey, kNothing), c.best);
    const std::uint64_t said = session->announcer().count();
    UntilStill();
    EXPECT_EQ(session->announcer().count(), said) << "the corrected line is said once";
}

INSTANTIATE_TEST_SUITE_P(Games, LateBestTable,
                         ::testing::Values(LateCase{"AnotherCopyStoredMore", 3, 1, 3, false},
                                           LateCase{"AnotherCopyStoredLess", 1, 3, 3, true},
                                           LateCase{"AnotherCopyStoredTheSame", 3, 3, 3, false}),
                         [](const ::testing::TestParamInfo<LateCase>& game) {
                             return game.param.name;
                         });

// The answers come in the order of the raises: one to an earlier game's raise that comes after
// the next game over says nothing of that game's end screen.
TEST_F(LateBestTest, AnAnswerToAnEarlierGamesRaiseIsNotShownAsThisOnes) {
    LaunchOnLateStore();
    PlayGameTo(2);
    UntilStill();
    runner().Tap(std::string(paths::kPlayAgainButton));
    runner().Wait(fixtures::kPanelExitSeconds + fixtures::kNextQuestionSeconds);
    AnswerRight(1);
    Lose();
    UntilStill();
    ASSERT_FALSE(Shown("End/Card/NewBest"));

    late.Settle();
    runner().Frame();
    EXPECT_EQ(TextAt("End/Card/Best"), "2");
    EXPECT_FALSE(Shown("End/Card/NewBest"));
    EXPECT_EQ(Announced(), "Game over: score 1, best 2");
}

}  // namespace
}  // namespace snapsum

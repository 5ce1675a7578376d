// The seed of a game's questions: the window deals anew at every launch, a given seed or replay
// is kept, and the state names the seed so that a reported game can be dealt again.
#include <gtest/gtest.h>

#include <memory>

#include "app/scripted/session_flags.h"
#include "app/session/game_session.h"
#include "fixtures/state.h"

namespace snapsum {
namespace {

TEST(SessionSeedTest, EachWindowLaunchDealsFromItsOwnSeedUnlessOneIsGiven) {
    SessionOptions first;
    SessionOptions second;
    const auto a = SeedFromSystemUnlessGiven(first);
    const auto b = SeedFromSystemUnlessGiven(second);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b) << "two launches deal the same questions";
    EXPECT_EQ(first.seed, a);

    SessionOptions given;
    given.seed = 7;
    EXPECT_EQ(SeedFromSystemUnlessGiven(given), 7u);
    SessionOptions replay;
    replay.draws = std::vector<std::int32_t>{2, 3, 4};
    EXPECT_EQ(SeedFromSystemUnlessGiven(replay), std::nullopt);
    EXPECT_EQ(replay.seed, std::nullopt);
}

TEST(SessionSeedTest, TheStateNamesTheSeedInUseAndNullWhileReplaying) {
    MemoryAudio audio;
    RecordingUrlOpener urls;
    RecordingLog log;
    RecordingDiagnostics diagnostics;
    struct Case {
        SessionOptions options;
        nlohmann::ordered_json seed;
    };
    SessionOptions seeded;
    seeded.seed = 18446744073709551615u;
    SessionOptions replay;
    replay.draws = std::vector<std::int32_t>{};
    for (const Case& c :
         {Case{{}, 1}, Case{seeded, 18446744073709551615u}, Case{replay, nullptr}}) {
        MemoryStore store;
        const auto session = GameSession::Create(c.options, {store, audio, urls, log, diagnostics});
        EXPECT_EQ(StateJson(*session)["seed"], c.seed);
    }
}

}  // namespace
}  // namespace snapsum

// The window's --demo: it must get past the start-up ad and keep a game going by itself, or
// bench/run measures a screen standing still.
#include <gtest/gtest.h>

#include "app/scripted/demo_player.h"
#include "fixtures/game_fixture.h"

namespace snapsum {
namespace {

using DemoPlayerTest = fixtures::GameTest;

TEST_F(DemoPlayerTest, ClosesTheStartUpAdAndAnswersEveryQuestionRight) {
    SessionOptions options;
    options.seed = 5;
    options.adNetwork = SessionOptions::AdNetwork{};  // fills every load after 1 s
    Launch(options);
    Scene& scene = this->scene();
    scene.Find(paths::kManagers)->AddComponent<DemoPlayer>();
    bool covered = false;
    int coveredFrames = 0;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        runner().Frame();
        covered = covered || scene.Covered();
        DemoCloseAd(scene, coveredFrames);
    }
    EXPECT_TRUE(covered) << "no start-up ad came to be closed";
    EXPECT_FALSE(scene.Covered());
    ASSERT_NE(ScoreMng::Instance(), nullptr);
    ASSERT_NE(GameMng::Instance(), nullptr);
    EXPECT_GE(ScoreMng::Instance()->m_nowScore, 20);
    EXPECT_FALSE(GameMng::Instance()->m_lose);
}

}  // namespace
}  // namespace snapsum

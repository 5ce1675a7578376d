#include "game/screens/end_canvas_script.h"

#include <gtest/gtest.h>

#include "fixtures/game_fixture.h"

namespace snapsum {
namespace {

class EndScreenTest : public fixtures::GameTest {};

// The score label is written each time the screen is shown, the best-score label at every game
// over, the very first included (the screen registers as it is first shown, before the best
// score is settled).
TEST_F(EndScreenTest, ShowsEachGamesScoreAndTheBestSoFar) {
    struct Game {
        int score;
        const char* best;
    };
    Launch();
    bool first = true;
    for (const Game game : {Game{2, "2"}, Game{0, "2"}, Game{3, "3"}, Game{2, "3"}}) {
        At("End/Card/Score").text()->SetText("stale");
        At("End/Card/Best").text()->SetText("stale");
        if (first) {
            StartGame();
        } else {
            runner().Tap("End/PlayButton");
            runner().Wait(fixtures::kPanelExitSeconds);
        }
        first = false;
        AnswerRight(game.score);
        Lose();
        EXPECT_EQ(TextAt("End/Card/Score"), std::to_string(game.score));
        EXPECT_EQ(TextAt("End/Card/Best"), game.best);
    }
}

}  // namespace
}  // namespace snapsum

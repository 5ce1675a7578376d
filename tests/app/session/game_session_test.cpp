// A session builds the game's scene: its single instances are its own, and nothing of a session
// that is gone is handed out.
#include "app/session/game_session.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/game_fixture.h"
#include "game/screens/ui_mng.h"

namespace snapsum {
namespace {

using fixtures::The;

class GameSessionTest : public fixtures::GameTest {};

// What the six single-instance classes hand out, in the order GameMng, UIMng, ScoreMng,
// TimeCountScript, QuestionAndAnswerScript, EndCanvasScript.
std::vector<const Component*> Registered() {
    return {GameMng::Instance(),
            UIMng::Instance(),
            ScoreMng::Instance(),
            TimeCountScript::Instance(),
            QuestionAndAnswerScript::Instance(),
            EndCanvasScript::Instance()};
}

// Nothing of a scene that is gone is handed out, and a new scene registers its own instances.
TEST_F(GameSessionTest, AFreshSessionInTheSameProcessHasItsOwnInstances) {
    Launch();
    PlayGameTo(1);
    session.reset();
    ASSERT_EQ(Registered(), std::vector<const Component*>(6, nullptr));

    Launch();
    const std::vector<const Component*> registered = Registered();
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(registered[i], nullptr) << "manager " << i;
        EXPECT_EQ(&registered[i]->scene(), &scene());
    }
    // Their panels have not been shown in this scene yet.
    EXPECT_EQ(registered[4], nullptr);
    EXPECT_EQ(registered[5], nullptr);

    PlayGameTo(2);
    EXPECT_TRUE(Shown("End"));
    EXPECT_EQ(TextAt("End/Card/Score"), "2");
    EXPECT_EQ(&The<QuestionAndAnswerScript>().scene(), &scene());
    EXPECT_EQ(&The<EndCanvasScript>().scene(), &scene());
}

// A second GameMng, on the managers' node or another, removes itself: the game keeps its one.
TEST_F(GameSessionTest, ASecondGameMngRemovesItselfAndTheFirstStays) {
    Launch();
    GameMng& first = The<GameMng>();
    first.m_levelNow = Level::easy;
    Node& managers = At("Managers");
    Node& other = scene().root().AddChild("Other");
    for (Node* node : {&managers, &other}) {
        const GameMng& second = node->AddComponent<GameMng>();
        EXPECT_TRUE(second.destroyed());
        EXPECT_EQ(GameMng::Instance(), &first);
    }
    runner().Frame();
    EXPECT_EQ(managers.GetComponent<GameMng>(), &first);
    EXPECT_NE(managers.GetComponent<UIMng>(), nullptr);
    EXPECT_FALSE(other.destroyed());
    EXPECT_EQ(The<GameMng>().m_levelNow, Level::easy);
}

}  // namespace
}  // namespace snapsum

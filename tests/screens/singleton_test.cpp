/*
 * Plays real game sessions and looks at what the static Instance() functions return afterwards.
 * Three situations are covered: a second component added while one is registered, a registered one
 * destroyed, and a whole session followed by a new one. In each the slot must hold either a live
 * component of the current scene or nullptr.
 */
#include "screens/singleton.h"

#include <gtest/gtest.h>

#include "play/game_fixture.h"
#include "screens/ui_mng.h"

namespace snapsum {
namespace {

using fixtures::The;

class SingletonTest : public fixtures::GameTest {};

TEST_F(SingletonTest, ASecondInstanceRemovesItselfAndTheFirstStays) {
    Launch();
    GameMng& first = The<GameMng>();
    // A mark on the first instance, read back after both duplicates have come and gone.
    first.m_levelNow = Level::easy;
    Node& managers = At("Managers");
    Node& other = scene().root().AddChild("Other");
    // One duplicate goes next to the real instance and UIMng, the other on a bare node; in both
    // cases the component alone may go, not its node.
    for (Node* node : {&managers, &other}) {
        const GameMng& second = node->AddComponent<GameMng>();
        // Already true before a frame has run, so the duplicate gives way inside AddComponent.
        EXPECT_TRUE(second.destroyed());
        EXPECT_EQ(GameMng::Instance(), &first);
    }
    runner().Frame();
    EXPECT_EQ(managers.GetComponent<GameMng>(), &first);
    EXPECT_NE(managers.GetComponent<UIMng>(), nullptr);
    EXPECT_FALSE(other.destroyed());
    EXPECT_EQ(The<GameMng>().m_levelNow, Level::easy);
}

TEST_F(SingletonTest, ADestroyedInstanceIsNeverHandedOut) {
    Launch();
    PlayGameTo(0);
    ASSERT_NE(EndCanvasScript::Instance(), nullptr);
    At("End").GetComponent<EndCanvasScript>()->Destroy();
    // The slot must empty at once, with no frame in between.
    EXPECT_EQ(EndCanvasScript::Instance(), nullptr);
    The<GameMng>().Destroy();
    EXPECT_EQ(GameMng::Instance(), nullptr);
    runner().Frame();
    EXPECT_EQ(GameMng::Instance(), nullptr);

    // The slot is free again for the next one.
    const GameMng& next = At("Managers").AddComponent<GameMng>();
    EXPECT_EQ(GameMng::Instance(), &next);
}

// Every scene registers its own instances: nothing of a scene that is gone is handed out.
TEST_F(SingletonTest, AFreshSessionInTheSameProcessHasItsOwnInstances) {
    Launch();
    PlayGameTo(1);
    Launch();
    for (const Component* manager :
         {static_cast<Component*>(GameMng::Instance()), static_cast<Component*>(UIMng::Instance()),
          static_cast<Component*>(ScoreMng::Instance()),
          static_cast<Component*>(TimeCountScript::Instance())}) {
        ASSERT_NE(manager, nullptr);
        // Not being null is not enough: the manager must belong to the scene launched last.
        EXPECT_EQ(&manager->scene(), &scene());
        EXPECT_FALSE(manager->destroyed());
    }
    // Their panels have not been shown in this scene yet.
    EXPECT_EQ(QuestionAndAnswerScript::Instance(), nullptr);
    EXPECT_EQ(EndCanvasScript::Instance(), nullptr);

    PlayGameTo(2);
    EXPECT_TRUE(Shown("End"));
    EXPECT_EQ(TextAt("End/Card/Score"), "2");
    EXPECT_EQ(&The<QuestionAndAnswerScript>().scene(), &scene());
}

}  // namespace
}  // namespace snapsum

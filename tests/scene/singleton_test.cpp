// Single instances: a second one of a class removes itself (or its whole node), and a slot never
// hands out a destroyed instance, so a fresh scene can be built in the same process.
#include "scene/singleton.h"

#include <gtest/gtest.h>

#include <memory>

#include "fixtures/scene_fixture.h"

namespace snapsum {
namespace {

class Solo final : public Singleton<Solo> {
public:
    std::string_view TypeName() const override { return "Solo"; }
    int value = 0;
};

class Lasting final : public PersistentSingleton<Lasting> {
public:
    std::string_view TypeName() const override { return "Lasting"; }
};

class SingletonTest : public fixtures::SceneTest {
protected:
    // Components added from now on are created at once, as once the game runs.
    void SetUp() override { scene.Launch(); }
};

TEST_F(SingletonTest, ASecondInstanceRemovesItselfAndTheFirstStays) {
    Node& managers = scene.root().AddChild("Managers");
    Solo& first = managers.AddComponent<Solo>();
    first.value = 7;
    Node& other = scene.root().AddChild("Other");
    for (Node* node : {&managers, &other}) {
        const Solo& second = node->AddComponent<Solo>();
        EXPECT_TRUE(second.destroyed());
        EXPECT_EQ(Solo::Instance(), &first);
    }
    runner.Frame();
    EXPECT_EQ(managers.GetComponent<Solo>(), &first);
    EXPECT_FALSE(other.destroyed());
    EXPECT_EQ(Solo::Instance()->value, 7);
}

TEST_F(SingletonTest, ADestroyedInstanceIsNeverHandedOut) {
    Node& managers = scene.root().AddChild("Managers");
    managers.AddComponent<Solo>().Destroy();
    EXPECT_EQ(Solo::Instance(), nullptr);
    runner.Frame();
    EXPECT_EQ(Solo::Instance(), nullptr);

    // The slot is free again for the next one.
    const Solo& next = managers.AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), &next);
}

TEST_F(SingletonTest, ASecondLastingInstanceTakesItsWholeNodeAndTheFirstNodeSurvives) {
    Node& first = scene.root().AddChild("First");
    const Lasting& kept = first.AddComponent<Lasting>();
    EXPECT_TRUE(first.persistent);
    Node& second = scene.root().AddChild("Second");
    second.AddComponent<Lasting>();
    EXPECT_TRUE(second.destroyed());
    EXPECT_EQ(Lasting::Instance(), &kept);
}

TEST_F(SingletonTest, NothingOfASceneThatIsGoneIsHandedOut) {
    auto own = std::make_unique<Scene>(MakeServices(), fixtures::kCanvas);
    own->Launch();
    own->root().AddChild("Managers").AddComponent<Solo>();
    ASSERT_NE(Solo::Instance(), nullptr);
    own.reset();
    EXPECT_EQ(Solo::Instance(), nullptr);
}

}  // namespace
}  // namespace snapsum

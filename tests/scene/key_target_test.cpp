// The button a key presses: the first of its candidates that takes a press and is in view.
#include "scene/key_target.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/scene_fixture.h"

namespace snapsum {
namespace {

// Each test builds its nodes, launches the scene and then compares paths as text, so a failure
// names the button that was chosen.
class KeyTargetTest : public fixtures::SceneTest {
protected:
    // The anchor lies halfway down the parent's left edge, so x counts from that edge whatever the
    // parent's width.
    Node& AddButton(Node& parent, const std::string& name, float x, bool active = true) {
        Node& node = parent.AddChild(name, active);
        node.rect.anchor = {0.0f, 0.5f};
        node.rect.position = {x, 0.0f};
        node.rect.size = {300.0f, 200.0f};
        node.AddButton();
        return node;
    }
    // A null result becomes "none", which keeps the case of no match comparable with ordinary
    // paths.
    std::string Target(const std::vector<std::string>& paths) const {
        const Node* node = KeyTarget(scene, paths);
        return node == nullptr ? "none" : node->path();
    }
};

TEST_F(KeyTargetTest, TakesTheFirstButtonThatWouldTakeATap) {
    Node& panel = scene.root().AddChild("Panel");
    panel.rect.size = {fixtures::kCanvas.x, fixtures::kCanvas.y};
    AddButton(panel, "Hidden", 540.0f, false);
    AddButton(panel, "PlayedOut", 540.0f).AddAnimator().Rest(false);
    AddButton(panel, "Shown", 540.0f);
    AddButton(panel, "AlsoShown", 540.0f);
    scene.Launch();

    // The four buttons share one place, so only their state and the order of the list decide.
    // Hidden is inactive, PlayedOut is active but its animator rests at false, and Shown precedes
    // AlsoShown.
    EXPECT_EQ(
        Target({"Missing", "Panel/Hidden", "Panel/PlayedOut", "Panel/Shown", "Panel/AlsoShown"}),
        "Panel/Shown");
    EXPECT_EQ(Target({"Panel/Hidden", "Panel/PlayedOut"}), "none");
    EXPECT_EQ(Target({}), "none");
}

TEST_F(KeyTargetTest, OfButtonsOnASlidingStripTakesTheOneInView) {
    Node& strip = scene.root().AddChild("Strip");
    strip.rect.anchor = {0.0f, 0.5f};
    // With anchor and pivot both on the left edge, position.x is the strip's own left edge.
    strip.rect.pivot = {0.0f, 0.5f};
    strip.rect.size = {3 * fixtures::kCanvas.x, 1000.0f};
    for (int i = 0; i < 3; ++i) {
        AddButton(strip, "Page" + std::to_string(i),
                  static_cast<float>(i) * fixtures::kCanvas.x + 390.0f);
    }
    scene.Launch();
    const std::vector<std::string> pages{"Strip/Page0", "Strip/Page1", "Strip/Page2"};
    struct Case {
        float stripX;
        const char* inView;
    };
    // Mid-slide, the page with most of its button on the canvas.
    for (const Case c :
         {Case{0.0f, "Strip/Page0"}, Case{-1080.0f, "Strip/Page1"}, Case{-2160.0f, "Strip/Page2"},
          Case{-300.0f, "Strip/Page0"}, Case{-800.0f, "Strip/Page1"}}) {
        // A button's pivot lies at stripX + 1080 * i + 390. At -800 that is -410 for Page0 and 670
        // for Page1, so Page1 wins although Page0 comes first in the list.
        strip.rect.position.x = c.stripX;
        EXPECT_EQ(Target(pages), c.inView) << "strip at " << c.stripX;
    }
}

}  // namespace
}  // namespace snapsum

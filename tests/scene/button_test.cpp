// Buttons: clicks, press and release handlers, the rule for taking a press, and hit testing by
// the drawn rectangle.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fixtures/scene_fixture.h"

namespace snapsum {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Menu fills the canvas; Play's rectangle is (340, 860) to (740, 1060), Quit's 400 units lower.
// Ad is an overlay with its own Close button near the top left.
class ButtonTest : public fixtures::SceneTest {
protected:
    // Each initialiser needs the one before it: a button can only be added to a parent that
    // already exists. Ad is added after Menu, so it comes later in scene order.
    ButtonTest()
        : menu(scene.root().AddChild("Menu")),
          play(AddButton(menu, "Play", {0.0f, 0.0f})),
          quit(AddButton(menu, "Quit", {0.0f, 400.0f})),
          ad(scene.root().AddChild("Ad")),
          close(AddButton(ad, "Close", {-300.0f, -800.0f})) {
        // With a 1080 by 1920 canvas, a child at position (0, 0) is centred on (540, 960). Play,
        // 400 by 200, therefore spans 540 ± 200 by 960 ± 100, and Close spans (40, 60) to (440,
        // 260).
        menu.rect.size = {fixtures::kCanvas.x, fixtures::kCanvas.y};
        scene.Launch();
    }

    // Gives the button handlers that log "<name>.down", "<name>.up" and "<name>.click" to the
    // fixture's events, so one log shows the order across buttons. The handlers outlive this call
    // and so capture name by value. The animator is there for tests that switch a button off
    // through Animator::kOn.
    Node& AddButton(Node& parent, const std::string& name, Vec2 position) {
        Node& node = parent.AddChild(name);
        node.rect.position = position;
        node.rect.size = {400.0f, 200.0f};
        Button& button = node.AddButton();
        button.onPointerDown = [this, name] { events.push_back(name + ".down"); };
        button.onPointerUp = [this, name] { events.push_back(name + ".up"); };
        button.onClick = [this, name] { events.push_back(name + ".click"); };
        node.AddAnimator(AnimationLook::pop, 0.2f);
        return node;
    }
    // Only queues the event; handlers run in the next scene.Frame. The path is left empty, so the
    // position picks the button.
    void Press(Vec2 at) { scene.QueuePointer({PointerEvent::Kind::press, 0, at, {}}); }
    void Release(Vec2 at) { scene.QueuePointer({PointerEvent::Kind::release, 0, at, {}}); }

    // Keep this order: members are initialised as declared, so menu must precede play and quit,
    // and ad must precede close.
    Node& menu;
    Node& play;
    Node& quit;
    Node& ad;
    Node& close;
};

// The centres of Play and Quit, and a point below Quit, whose rectangle ends at y = 1460.
constexpr Vec2 kOnPlay{540.0f, 960.0f};
constexpr Vec2 kOnQuit{540.0f, 1360.0f};
constexpr Vec2 kOnNothing{540.0f, 1700.0f};

struct PointerCase {
    const char* name;
    Vec2 press;
    Vec2 release;
    // The whole expected log in order; empty means that no handler may run.
    std::vector<std::string> events;
    // GoogleTest finds this by argument-dependent lookup and prints the case name when a case
    // fails.
    friend void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }
};

class PointerCaseTest : public ButtonTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerCaseTest, AClickIsAPressAndAReleaseOnTheSameButton) {
    const PointerCase& param = GetParam();
    ad.SetActive(false);
    Press(param.press);
    // A frame between press and release makes the scene remember the pressed button from one frame
    // to the next.
    scene.Frame(1.0 / 60.0);
    Release(param.release);
    scene.Frame(1.0 / 60.0);
    EXPECT_EQ(Take(), param.events);
}

// The left and top edges belong to the rectangle, the right and bottom ones do not: (340, 860)
// hits Play and (740, 960) misses. The button that took the press also gets the up wherever the
// pointer is released, but a click only if that is over itself. A release with no press before it
// reaches nobody, even over Play.
INSTANTIATE_TEST_SUITE_P(
    Pointers, PointerCaseTest,
    ::testing::Values(
        PointerCase{"SameButton", kOnPlay, kOnPlay, {"Play.down", "Play.up", "Play.click"}},
        PointerCase{"EdgesOfTheRectangle",
                    {340.0f, 860.0f},
                    {739.0f, 1059.0f},
                    {"Play.down", "Play.up", "Play.click"}},
        PointerCase{"ReleasedOverAnother", kOnPlay, kOnQuit, {"Play.down", "Play.up"}},
        PointerCase{"ReleasedOffIt", kOnPlay, {740.0f, 960.0f}, {"Play.down", "Play.up"}},
        PointerCase{"PressedOffAnyButton", kOnNothing, kOnPlay, {}}),
    [](const auto& test) { return std::string(test.param.name); });

// A path picks the node directly, with no hit test. A path to a node without a button, or to no
// node at all, is ignored and leaves no trace in the log. The last pair shows that the click rule
// holds for paths too: Play gets its up but no click, and Quit gets nothing.
TEST_F(ButtonTest, ScriptedPressesGoToTheButtonAtThePath) {
    ad.SetActive(false);
    runner.Tap("Menu/Quit");
    runner.Tap("Menu");  // no button there
    runner.Tap("Menu/Nowhere");
    runner.Press("Menu/Play");
    runner.Release("Menu/Quit");
    EXPECT_THAT(Take(), ElementsAre("Quit.down", "Quit.up", "Quit.click", "Play.down", "Play.up"));
}

// Each case changes one thing; then Play must refuse a tap, while Close, inside the overlay,
// still takes one.
struct RefusalCase {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture; whatever they change comes in
    // as an argument.
    void (*change)(Scene& scene, Node& menu, Node& play, Node& overlay);
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class RefusalTest : public ButtonTest, public ::testing::WithParamInterface<RefusalCase> {};

// Asks for the refusal in three ways: by the query, by path and by position. The first Take also
// empties the log, so the second sees Close's events alone.
TEST_P(RefusalTest, AButtonTakesNoPressWhileItMustNot) {
    GetParam().change(scene, menu, play, ad);
    EXPECT_FALSE(scene.TakesPress(play));
    runner.Tap("Menu/Play");
    Press(kOnPlay);
    Release(kOnPlay);
    scene.Frame(1.0 / 60.0);
    EXPECT_THAT(Take(), IsEmpty());
    runner.Tap("Ad/Close");
    EXPECT_THAT(Take(), ElementsAre("Close.down", "Close.up", "Close.click"));
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, RefusalTest,
    ::testing::Values(
        RefusalCase{"Hidden", [](Scene&, Node&, Node& play, Node&) { play.SetActive(false); }},
        RefusalCase{"ParentHidden",
                    [](Scene&, Node& menu, Node&, Node&) { menu.SetActive(false); }},
        RefusalCase{"OwnAnimatorOff",
                    [](Scene&, Node&, Node& play, Node&) {
                        // The pop lasts 0.2 s, yet TakesPress is asked with no frame in between,
                        // so the switch itself decides, not the end of the animation.
                        play.animator()->SetBool(Animator::kOn, false);
                    }},
        RefusalCase{"OutsideTheModalNode",
                    [](Scene& scene, Node&, Node&, Node& overlay) { scene.SetModal(&overlay); }}),
    [](const auto& test) { return std::string(test.param.name); });

// The tap refused under the modal node is dropped, not kept for later: the log holds one set of
// Play events, from the second tap.
TEST_F(ButtonTest, ClearingTheModalNodeLetsEveryButtonTakePressesAgain) {
    scene.SetModal(&ad);
    runner.Tap("Menu/Play");
    scene.SetModal(nullptr);
    runner.Tap("Menu/Play");
    EXPECT_THAT(Take(), ElementsAre("Play.down", "Play.up", "Play.click"));
}

// The rule is checked per press when it is delivered, after the handlers of earlier presses in
// the same frame.
TEST_F(ButtonTest, AnEarlierClickInTheSameFrameDecidesWhetherTheNextPressIsTaken) {
    // Each button's click turns the other one off, so whichever is clicked first wins. One handler
    // uses SetBool and the other Rest, and both must lead to a refusal.
    play.button()->onClick = [this] {
        events.push_back("Play.click");
        quit.animator()->SetBool(Animator::kOn, false);
    };
    quit.button()->onClick = [this] {
        events.push_back("Quit.click");
        play.animator()->Rest(false);
    };
    // Queued by hand so that all four events fall into the single frame below.
    for (const char* path : {"Menu/Play", "Menu/Quit"}) {
        scene.QueuePointer({PointerEvent::Kind::press, 0, {}, path});
        scene.QueuePointer({PointerEvent::Kind::release, 0, {}, path});
    }
    scene.Frame(1.0 / 60.0);
    EXPECT_THAT(Take(), ElementsAre("Play.down", "Play.up", "Play.click"));

    // Brings Quit back for the reverse order. Play is still on, because Quit's click never ran in
    // the first round.
    quit.animator()->Rest(true);
    Press(kOnQuit);
    Release(kOnQuit);
    Press(kOnPlay);
    Release(kOnPlay);
    scene.Frame(1.0 / 60.0);
    EXPECT_THAT(Take(), ElementsAre("Quit.down", "Quit.up", "Quit.click"));
}

// Pins down only that there is no click; whether the up handler still runs is left open.
TEST_F(ButtonTest, AReleaseAfterTheButtonTurnedOffIsNoClick) {
    ad.SetActive(false);
    runner.Press("Menu/Play");
    play.animator()->SetBool(Animator::kOn, false);
    runner.Release("Menu/Play");
    EXPECT_THAT(Take(), ::testing::Not(::testing::Contains("Play.click")));
}

TEST_F(ButtonTest, APressHandlerMayClearItself) {
    ad.SetActive(false);
    // Big enough a capture that the handler lives on the heap.
    play.button()->onPointerDown = [this, tag = std::string(48, 'd')] {
        // Drops the stored handler while it is running. The next line still reads the captured
        // tag, so the caller has to keep the callable alive until it returns.
        play.button()->onPointerDown = nullptr;
        events.push_back(tag.substr(0, 4));
    };
    runner.Tap("Menu/Play");
    // The second tap finds no press handler: that step is skipped, while up and click still
    // arrive.
    runner.Tap("Menu/Play");
    EXPECT_THAT(Take(), ElementsAre("dddd", "Play.up", "Play.click", "Play.up", "Play.click"));
}

// --- Hit testing -----------------------------------------------------------------------------

TEST_F(ButtonTest, ButtonAtFollowsAnchorsPivotsAndTheTopmostButton) {
    ad.SetActive(false);
    Node& corner = scene.root().AddChild("Corner");
    // Pins the node's bottom right corner 20 units in from the canvas corner: it ends at (1060,
    // 1900) and starts at (960, 1800).
    corner.rect = {{1.0f, 1.0f}, {1.0f, 1.0f}, {-20.0f, -20.0f}, {100.0f, 100.0f}};
    corner.AddButton();
    Node& box = scene.root().AddChild("Box");
    box.rect.size = {500.0f, 500.0f};  // (290, 710) to (790, 1210)
    Node& inner = box.AddChild("Inner");
    // Pinned to Box's bottom left corner (290, 1210), moved by (10, -10): the rectangle is (300,
    // 1150) to (400, 1200).
    inner.rect = {{0.0f, 1.0f}, {0.0f, 1.0f}, {10.0f, -10.0f}, {100.0f, 50.0f}};
    inner.AddButton();
    Node& over = scene.root().AddChild("Over");  // later in scene order: drawn above Play
    over.rect = play.rect;
    over.AddButton();

    const struct {
        Vec2 point;
        const Node* expected;
    } cases[] = {
        {{1059.0f, 1899.0f}, &corner},
        {{960.0f, 1800.0f}, &corner},
        {{1060.0f, 1850.0f}, nullptr},
        {{300.0f, 1150.0f}, &inner},
        {{399.0f, 1199.0f}, &inner},
        {{299.0f, 1160.0f}, nullptr},
        {{350.0f, 1200.0f}, nullptr},
        {{350.0f, 1149.0f}, nullptr},
        {kOnPlay, &over},
        {kOnQuit, &quit},
        {kOnNothing, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scene.ButtonAt(c.point), c.expected) << c.point.x << ", " << c.point.y;
    }
    // With Over hidden, Play is found again although Box, added later, covers that point: a node
    // without a button does not block those beneath it.
    over.SetActive(false);
    EXPECT_EQ(scene.ButtonAt(kOnPlay), &play);
}

TEST_F(ButtonTest, HitTestingUsesTheDrawnRectangleOfAnAnimatedParent) {
    ad.SetActive(false);
    Node& box = scene.root().AddChild("Box");
    box.rect.size = {500.0f, 500.0f};  // pivot at the canvas centre (540, 960)
    Animator& pop = box.AddAnimator(AnimationLook::pop, 1.0f);
    Node& inner = box.AddChild("Inner");
    inner.rect = {{0.0f, 1.0f}, {0.0f, 1.0f}, {10.0f, -10.0f}, {100.0f, 50.0f}};  // (300, 1150)
    inner.AddButton().onClick = [this] { events.push_back("Inner.click"); };
    // Rest puts the animator at its off end, so that SetBool starts the growth from there and 0.1
    // s of the 1 s pop leaves Box partly grown.
    pop.Rest(false);
    pop.SetBool(Animator::kOn, true);
    scene.Frame(0.1);
    const float s = pop.Scale();
    // Keeps the checks below meaningful. With s under 0.9, Inner's drawn left edge is right of 540
    // - 240 * 0.9 = 324, so the layout point (301, 1151) has to miss.
    ASSERT_GT(s, 0.2f);
    ASSERT_LT(s, 0.9f);

    // The layout corner scaled about the box's pivot.
    const Vec2 pivot{540.0f, 960.0f};
    // For s = 0.5 this gives (540 - 120, 960 + 95) = (420, 1055), and a centre of (445, 1067.5).
    const Vec2 drawnMin = pivot + (Vec2{300.0f, 1150.0f} - pivot) * s;
    const Vec2 drawnCentre = drawnMin + Vec2{50.0f, 25.0f} * s;
    EXPECT_EQ(scene.ButtonAt(drawnCentre), &inner);
    EXPECT_EQ(scene.ButtonAt({301.0f, 1151.0f}), nullptr);
    Press(drawnCentre);
    Release(drawnCentre);
    // A frame of no time delivers the events without moving the animation on, so drawnCentre still
    // lies on Inner.
    scene.Frame(0.0);
    EXPECT_THAT(Take(), ElementsAre("Inner.click"));
}

}  // namespace
}  // namespace snapsum

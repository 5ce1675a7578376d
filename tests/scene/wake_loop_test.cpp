// The front ends' wake loop: what it presents and when, what it says to wait for, and the frames
// of a wake, on a fake clock with a presenter that writes down what it was asked to show.
#include "scene/wake_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/scene_fixture.h"

namespace snapsum {
namespace {

using fixtures::Probe;
using Kind = WakeLoop::Kind;

// Wakes a loop by hand over a one-node scene and compares the pictures that reach `presented` and
// the waits it answers with. SetUp puts a probe and a button on node N, launches the scene and
// then asks for the first wait. From there WakeAfter adds to `now`, wakes the loop and keeps the
// next wait, so a test decides exactly how much time the loop sees. The tests read scene.clock()
// and loop.frames() around a wake to tell time slept from frames run.
constexpr double kDisplayFrame = 1.0 / 60.0;

class WakeLoopTest : public fixtures::SceneTest {
protected:
    void SetUp() override {
        probe = &AddProbe(scene.root().AddChild("N"), "p");
        probe->Offer("Later");
        Button& button = scene.root().child(0)->AddButton();
        button.onClick = [this] { ++clicks; };
        scene.Launch();
        // Asked without waking, so a test can see what the loop wants before any frame has run.
        wait = loop.Next();
    }
    // Wakes the loop `seconds` after the last wake.
    void WakeAfter(double seconds, bool byInput) {
        now += seconds;
        wait = loop.Wake(now, byInput);
    }

    Probe* probe = nullptr;
    int clicks = 0;
    std::vector<WakeLoop::Picture> presented;
    // Declared after `presented`, which the presenter writes into: members go in reverse order, so
    // the list outlives the loop.
    WakeLoop loop{scene, [this](const WakeLoop::Picture& picture) { presented.push_back(picture); },
                  kDisplayFrame};
    WakeLoop::Wait wait;
    double now = 0.0;
};

TEST_F(WakeLoopTest, PresentsTheFirstFrameWholeThenOnlyWhatChanged) {
    EXPECT_EQ(wait.kind, Kind::frame) << "nothing is drawn yet";
    WakeAfter(kDisplayFrame, false);
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_TRUE(presented[0].whole);
    EXPECT_EQ(presented[0].backdrop, WakeLoop::kDefaultBackdrop);
    EXPECT_EQ(wait.kind, Kind::input) << "drawn, nothing moves and nothing is due";

    WakeAfter(1.0, true);
    EXPECT_EQ(presented.size(), 1u) << "a frame that changed nothing is not presented";

    scene.MarkChanged();
    EXPECT_TRUE(loop.Pending());
    WakeAfter(1.0, true);
    ASSERT_EQ(presented.size(), 2u);
    EXPECT_FALSE(presented[1].whole) << "the scene changed, the last picture may be kept";

    loop.Redraw();
    EXPECT_TRUE(loop.FrameWanted());
    WakeAfter(1.0, true);
    ASSERT_EQ(presented.size(), 3u);
    EXPECT_TRUE(presented[2].whole);
    EXPECT_FALSE(loop.Pending());
}

TEST_F(WakeLoopTest, WaitsForTimedWorkOnTheFrontEndsClockAndReachesItWhenTheTimerWakes) {
    WakeAfter(kDisplayFrame, false);
    probe->Invoke("Later", 2.0f);
    // Discards what the probe wrote up to here; the comparison after the wake expects p.Later and
    // nothing else.
    Take();
    wait = loop.Next();
    ASSERT_EQ(wait.kind, Kind::due);
    EXPECT_NEAR(wait.seconds, 2.0, 1e-6);
    // `seconds` counts from now, `at` is a point on the front end's clock: one display frame has
    // passed, so about 0.017 + 2.0.
    EXPECT_NEAR(wait.at, now + 2.0, 1e-6);
    const double clock = scene.clock();
    const std::uint64_t frames = loop.frames();
    WakeAfter(wait.seconds, false);
    EXPECT_EQ(Take(), fixtures::Events{"p.Later"});
    EXPECT_NEAR(scene.clock(), clock + 2.0, 1e-6) << "the time asleep counts";
    EXPECT_GT(loop.frames() - frames, 1u) << "caught up in frames of at most Pacer::kCatchUpDt";
}

TEST_F(WakeLoopTest, InputToHandOverOrTheFrontEndsOwnWorkKeepsFramesComing) {
    WakeAfter(kDisplayFrame, false);
    ASSERT_EQ(wait.kind, Kind::input);
    // The tap is queued, not delivered: it makes a frame wanted, and the click is counted during
    // the wake that follows.
    loop.input().Tap("N");
    EXPECT_TRUE(loop.FrameWanted());
    EXPECT_EQ(loop.Next().kind, Kind::frame);
    WakeAfter(0.5, true);
    EXPECT_EQ(clicks, 1);

    bool busy = true;
    loop.SetBusy([&busy] { return busy; });
    EXPECT_EQ(loop.Next().kind, Kind::frame);
    // The predicate is asked again at each Next, so changing the variable is enough to let the
    // loop sleep.
    busy = false;
    EXPECT_EQ(loop.Next().kind, Kind::input);
}

TEST_F(WakeLoopTest, RunsTheAfterFrameHookAfterEachFrameBeforeThePresent) {
    std::vector<std::size_t> presentedBefore;
    // Notes how many pictures were out when the hook ran: 0 means before the present, 1 would mean
    // after it.
    loop.SetAfterFrame([&] { presentedBefore.push_back(presented.size()); });
    WakeAfter(kDisplayFrame, false);
    EXPECT_EQ(presentedBefore, std::vector<std::size_t>{0});
    EXPECT_EQ(loop.frames(), 1u);
}

TEST_F(WakeLoopTest, HiddenRunsNoFramesAndLetsGoOfHeldPointersThenPresentsWholeWhenShown) {
    WakeAfter(kDisplayFrame, false);
    // A press without its release, so the pointer stays held when the loop is hidden.
    loop.input().Feed({PointerInput::Action::down, PointerDevice::mouse, 0, {}});
    ASSERT_TRUE(loop.input().HasPendingWork());
    loop.SetVisible(false);
    EXPECT_FALSE(loop.FrameWanted());
    EXPECT_EQ(loop.Next().kind, Kind::input);
    const double clock = scene.clock();
    const std::uint64_t frames = loop.frames();
    WakeAfter(5.0, true);
    EXPECT_EQ(loop.frames(), frames) << "no frame runs while hidden";

    loop.SetVisible(true);
    EXPECT_EQ(loop.Next().kind, Kind::frame);
    // Dropped so that the count below covers just what is presented after showing again.
    presented.clear();
    WakeAfter(5.0, false);
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_TRUE(presented[0].whole);
    EXPECT_NEAR(scene.clock(), clock + kDisplayFrame, 1e-6)
        << "the first frame after hiding counts one display frame, not the time away";
    EXPECT_FALSE(loop.input().HasPendingWork()) << "the pointer held was let go";
}

}  // namespace
}  // namespace snapsum

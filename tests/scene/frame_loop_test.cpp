// The frame loop: the order of one frame, the elapsed-time clamp, fixed-rate steps, touches,
// paused frames and the headless runner's frame counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "fixtures/scene_fixture.h"

namespace snapsum {
namespace {

using fixtures::Hooks;
using fixtures::Probe;
using fixtures::ProbeRoutine;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

using FrameLoopTest = fixtures::SceneTest;

// Writes "watcher" at the end of each frame it is told of.
class WritingWatcher final : public FrameWatcher {
public:
    explicit WritingWatcher(fixtures::Events& events) : events_(events) {}
    void FrameEnded() override { events_.push_back("watcher"); }

private:
    fixtures::Events& events_;
};

TEST_F(FrameLoopTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    Node& node = scene.root().AddChild("N");
    Probe& p = AddProbe(node, "p");
    Button& button = node.AddButton();
    button.onPointerDown = [this] { events.push_back("button.down"); };
    button.onPointerUp = [this] { events.push_back("button.up"); };
    button.onClick = [this] { events.push_back("button.click"); };
    Animator& animator = node.AddAnimator(AnimationLook::fade, 0.01f);
    p.Offer("Later");
    p.Offer("Shown");
    animator.SetEndOfIn(p, "Shown");
    p.hooks.start = [this](Probe& self) {
        self.Invoke("Later", 0.0f);
        self.StartRoutine(std::make_unique<ProbeRoutine>(events, "r"));
        self.node().animator()->Rest(false);
        self.node().animator()->SetBool(Animator::kOn, true);
    };
    WritingWatcher watcher(events);
    scene.AddWatcher(watcher);
    scene.Launch();
    AddProbe(scene.root().AddChild("Late"), "q",
             Hooks{.awake = [](Probe& q) { q.recordFrames = true; }});
    p.recordFrames = true;
    EXPECT_THAT(Take(), Not(Contains("watcher"))) << "no frame has ended at launch";

    scene.QueuePointer({PointerEvent::Kind::press, 0, {}, "N"});
    scene.QueuePointer({PointerEvent::Kind::release, 0, {}, "N"});
    scene.Frame(1.0 / 50.0);
    EXPECT_THAT(Take(), ElementsAre("q.Start", "p.FixedUpdate", "q.FixedUpdate", "button.down",
                                    "button.up", "button.click", "p.Update", "q.Update", "p.Later",
                                    "r.Resume", "p.Shown", "watcher"));
    PausedFrames(1);
    EXPECT_THAT(Take(), ElementsAre("watcher")) << "a paused frame ends too";
}

TEST_F(FrameLoopTest, ElapsedTimeIsClampedAndAPausedFrameLetsNoTimePass) {
    Probe& p = AddProbe(scene.root().AddChild("N"), "p");
    scene.Frame(5.0);
    EXPECT_DOUBLE_EQ(scene.clock(), 1.0 / 3.0);
    EXPECT_FLOAT_EQ(p.lastDt, 1.0f / 3.0f);
    EXPECT_EQ(scene.fixedStepsLastFrame(), 8);

    PausedFrames(1);
    EXPECT_DOUBLE_EQ(scene.clock(), 1.0 / 3.0);
    EXPECT_EQ(scene.fixedStepsLastFrame(), 0);

    scene.Frame(0.0);  // the steps the cap dropped do not come back later
    EXPECT_EQ(scene.fixedStepsLastFrame(), 0);
    scene.Frame(-1.0);
    EXPECT_DOUBLE_EQ(scene.clock(), 1.0 / 3.0);
    EXPECT_EQ(p.updates, 3);
    EXPECT_EQ(p.fixedUpdates, 8);
}

// Whatever a front end hands the loop as a frame's time, the clock moves forward by 0 to the
// clamp: a delayed call runs once and never early, a routine and the per-frame steps see a sane dt.
TEST_F(FrameLoopTest, HostileFrameTimesNeitherRunADelayedCallEarlyNorTwice) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double maxDt = scene.settings().maxDt;
    Probe& p = AddProbe(scene.root().AddChild("N"), "p");
    ProbeRoutine* routine = nullptr;
    p.Offer("Later");
    p.hooks.start = [this, &routine](Probe& self) {
        self.Invoke("Later", 0.5f);
        auto owned = std::make_unique<ProbeRoutine>(events, "r");
        routine = owned.get();
        self.StartRoutine(std::move(owned));
    };
    scene.Launch();
    double before = scene.clock();
    for (const double dt : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), -kInf, 1e-320,
                            kInf, 1e308, 0.0, -0.0, 0.1}) {
        Take();
        scene.Frame(dt);
        SCOPED_TRACE("a frame of " + std::to_string(dt) + " s");
        EXPECT_GE(scene.clock(), before);
        EXPECT_LE(scene.clock(), before + maxDt);
        EXPECT_GE(p.lastDt, 0.0f);
        EXPECT_LE(p.lastDt, static_cast<float>(maxDt));
        ASSERT_NE(routine, nullptr);
        EXPECT_GE(routine->lastDt, 0.0f);
        EXPECT_LE(routine->lastDt, static_cast<float>(maxDt));
        EXPECT_LE(scene.fixedStepsLastFrame(), scene.settings().maxFixedSteps);
        const fixtures::Events frame = Take();
        const auto later = std::count(frame.begin(), frame.end(), "p.Later");
        EXPECT_EQ(later, before < 0.5 - kClockSlack && scene.clock() >= 0.5 - kClockSlack ? 1 : 0);
        before = scene.clock();
    }
    EXPECT_GE(scene.clock(), 0.5) << "the infinite frames counted as the clamp";
}

struct FixedCase {
    double dt;
    int frames;
    int steps;
    friend void PrintTo(const FixedCase& c, std::ostream* os) {
        *os << c.frames << " frames of " << c.dt << " s";
    }
};

class FixedStepTest : public fixtures::SceneTest,
                      public ::testing::WithParamInterface<FixedCase> {};

// 50 steps a second whatever the frame rate, up to 8 in one frame.
TEST_P(FixedStepTest, RunsFiftyStepsASecondFromTheAccumulator) {
    const FixedCase& param = GetParam();
    Probe& p = AddProbe(scene.root().AddChild("N"), "p");
    Frames(param.frames, param.dt);
    EXPECT_EQ(p.fixedUpdates, param.steps);
}

INSTANTIATE_TEST_SUITE_P(
    FrameRates, FixedStepTest,
    ::testing::Values(FixedCase{1.0 / 60.0, 6, 5}, FixedCase{1.0 / 60.0, 60, 50},
                      FixedCase{1.0 / 60.0, 600, 500}, FixedCase{1.0 / 50.0, 50, 50},
                      FixedCase{1.0 / 30.0, 3, 5}, FixedCase{1.0 / 144.0, 144, 50},
                      FixedCase{0.25, 4, 32}));

TEST_F(FrameLoopTest, TouchesGivenBeforeAFrameAreTheCurrentOnesDuringThatFrameOnly) {
    AddProbe(scene.root().AddChild("N"), "p", Hooks{.fixedUpdate = [this](Probe& self) {
                 for (const Touch& touch : scene.touches()) {
                     self.Record("touch " + std::to_string(touch.id) + " " +
                                 std::to_string(static_cast<int>(touch.phase)) + " " +
                                 std::to_string(static_cast<int>(touch.position.x)) + " " +
                                 std::to_string(static_cast<int>(touch.delta.x)));
                 }
             }});
    scene.Launch();
    Take();
    scene.SetTouches({Touch{3, TouchPhase::moved, {600.0f, 900.0f}, {-40.0f, 0.0f}},
                      Touch{4, TouchPhase::began, {100.0f, 50.0f}, {}}});
    EXPECT_THAT(scene.touches(), IsEmpty());
    scene.Frame(1.0 / 50.0);
    EXPECT_THAT(Take(), ElementsAre("p.touch 3 1 600 -40", "p.touch 4 0 100 0"));
    scene.Frame(1.0 / 50.0);
    EXPECT_THAT(Take(), IsEmpty());
}

struct WaitCase {
    double seconds;
    double dt;
    std::uint64_t frames;
    bool ran = true;  // false: refused as longer than a million frames
    friend void PrintTo(const WaitCase& c, std::ostream* os) {
        *os << c.seconds << " s in frames of " << c.dt << " s";
    }
};

class WaitTest : public fixtures::SceneTest, public ::testing::WithParamInterface<WaitCase> {};

// The fixture's loop clamps a frame to 1/3 s.
TEST_P(WaitTest, RunsWholeFramesUntilAtLeastTheTimeHasPassedInTheScene) {
    const WaitCase& param = GetParam();
    EXPECT_EQ(runner.Wait(param.seconds, param.dt).ran, param.ran);
    EXPECT_EQ(scene.frameCount(), param.frames);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Durations, WaitTest,
    ::testing::Values(WaitCase{0.65, 1.0 / 60.0, 39}, WaitCase{0.5, 1.0 / 60.0, 30},
                      WaitCase{10.0, 1.0 / 60.0, 600}, WaitCase{0.001, 1.0 / 60.0, 1},
                      WaitCase{1.0, 0.3, 4}, WaitCase{0.0, 1.0 / 60.0, 0},
                      WaitCase{kNaN, 1.0 / 60.0, 0},
                      // Frames longer than the clamp count as the clamp.
                      WaitCase{1.0, 0.5, 3}, WaitCase{0.3, 1e300, 1},
                      // Any time at all takes a frame.
                      WaitCase{1e-10, 1.0, 1}, WaitCase{1e-300, 1.0 / 60.0, 1},
                      // Too many frames, or frames that let no time pass: none run.
                      WaitCase{16666.68, 1.0 / 60.0, 0, false}, WaitCase{1e9, 1.0 / 60.0, 0, false},
                      WaitCase{1e308, 1.0 / 60.0, 0, false}, WaitCase{1.0, 1e-12, 0, false},
                      WaitCase{1.0, 0.0, 0, false}, WaitCase{1.0, kNaN, 0, false}));

// Touch keeps the finger moving until a fixed-rate step has seen it, then lifts it; paused
// frames run no fixed-rate step, so they do not count.
TEST_F(FrameLoopTest, RunnerTouchHoldsTheFingerUntilAFixedStepSawIt) {
    // Lifts a modal node after a number of frames, as a closed interstitial does.
    struct Lift final : FrameFeeder {
        Scene* scene = nullptr;
        int pausedTurns = 0;
        void BeforeFrame() override {
            if (pausedTurns-- == 0) {
                scene->SetModal(nullptr);
            }
        }
        FrameDue NextFrameDue() const override { return FrameDue::Never(); }
    } lift;
    lift.scene = &scene;
    scene.AddFeeder(lift);
    Node& cover = scene.root().AddChild("Cover");
    AddProbe(scene.root().AddChild("N"), "p", Hooks{.fixedUpdate = [this](Probe& self) {
                 for (const Touch& touch : scene.touches()) {
                     self.Record(touch.phase == TouchPhase::moved ? "moved" : "other");
                 }
             }});
    scene.Frame(1.0 / 25.0);  // a frame with fixed-rate steps, before the pause
    Take();

    lift.pausedTurns = 3;
    scene.SetModal(&cover);
    runner.Touch({700.0f, 960.0f}, -120.0f);
    EXPECT_THAT(Take(), ElementsAre("p.moved"));
    EXPECT_EQ(scene.frameCount(), 3u) << "one frame before, two until a fixed step";
    EXPECT_FALSE(scene.touches().empty());
    scene.Frame(1.0 / 50.0);
    ASSERT_EQ(scene.touches().size(), 1u);
    EXPECT_EQ(scene.touches()[0].phase, TouchPhase::ended);
}

}  // namespace
}  // namespace snapsum

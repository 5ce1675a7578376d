// Delayed calls of published methods by name: when they run, in which order, and for whom.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fixtures/scene_fixture.h"

namespace snapsum {
namespace {

using fixtures::Probe;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using DelayedCallTest = fixtures::SceneTest;

struct DueCase {
    float delay;
    double dt;
    // Counted from 1, as scene.frameCount() reads while that frame runs.
    std::uint64_t frame;  // the frame that runs the call, scheduled in the start-up step
    friend void PrintTo(const DueCase& c, std::ostream* os) {
        *os << c.delay << " s in frames of " << c.dt << " s";
    }
};

class DueFrameTest : public fixtures::SceneTest, public ::testing::WithParamInterface<DueCase> {};

// The first frame whose clock has reached the due time, even when a sum of 1/60 s frames lands
// a hair short of it, and only once.
TEST_P(DueFrameTest, RunsOnceInTheFirstFrameWhoseClockReachesTheDueTime) {
    const DueCase& param = GetParam();
    std::vector<std::uint64_t> ranIn;
    Probe& p = AddProbe(scene.root().AddChild("N"), "p");
    p.Offer("Due", [this, &ranIn] { ranIn.push_back(scene.frameCount()); });
    // Start runs inside Launch, before the first frame, so the delay counts from clock 0.
    p.hooks.start = [delay = param.delay](Probe& self) { self.Invoke("Due", delay); };
    scene.Launch();
    // Five frames beyond the expected one would expose a second run.
    Frames(static_cast<int>(param.frame) + 5, param.dt);
    EXPECT_THAT(ranIn, ElementsAre(param.frame));
}

// The due frame is the delay divided by dt, rounded up, and at least 1: 0.5 s in frames of 0.3 s
// is reached at 0.6 s, in frame 2. As a float, 0.1 is slightly more than six sixtieths, so frame 6
// is right only if the comparison allows some slack.
INSTANTIATE_TEST_SUITE_P(
    Delays, DueFrameTest,
    ::testing::Values(DueCase{0.0f, 1.0 / 60.0, 1}, DueCase{0.1f, 1.0 / 60.0, 6},
                      DueCase{0.3f, 1.0 / 60.0, 18}, DueCase{0.5f, 1.0 / 60.0, 30},
                      DueCase{0.65f, 1.0 / 60.0, 39}, DueCase{4.0f, 1.0 / 60.0, 240},
                      DueCase{10.0f, 1.0 / 60.0, 600}, DueCase{0.05f, 0.02, 3},
                      DueCase{1.0f, 0.25, 4}, DueCase{0.5f, 0.3, 2}));

// Ping schedules itself again with no delay, and each run lands one frame later: 1, 2, 3. The two
// calls made in frame 5's update wait for frame 6. There Ping goes first although it was scheduled
// second, because a delay of -1 gives it the earlier due time.
TEST_F(DelayedCallTest, NeverRunsInTheFrameThatScheduledIt) {
    Probe& p = AddProbe(scene.root().AddChild("N"), "p");
    int pings = 0;
    p.Offer("Ping", [this, &p, &pings] {
        p.Record("frame " + std::to_string(scene.frameCount()));
        if (++pings < 3) {
            p.Invoke("Ping", 0.0f);
        }
    });
    p.Offer("FromUpdate");
    p.hooks.update = [this](Probe& self) {
        if (scene.frameCount() == 5) {
            self.Invoke("FromUpdate", 0.0f);
            self.Invoke("Ping", -1.0f);
        }
    };
    scene.Launch();
    p.Invoke("Ping", 0.0f);
    Frames(7);
    EXPECT_THAT(Take(), ElementsAre("p.Awake", "p.OnEnable", "p.Start", "p.Ping", "p.frame 1",
                                    "p.Ping", "p.frame 2", "p.Ping", "p.frame 3", "p.Ping",
                                    "p.frame 6", "p.FromUpdate"));
}

TEST_F(DelayedCallTest, CallsDueInOneFrameRunInDueOrderTiesInSchedulingOrder) {
    Probe& p = AddProbe(scene.root().AddChild("P"), "p");
    Probe& q = AddProbe(scene.root().AddChild("Q"), "q");
    for (const char* name : {"A", "B", "C"}) {
        p.Offer(name);
    }
    q.Offer("D");
    q.Offer("E");
    scene.Launch();
    Take();
    // Due times sort first: A at 0.1, D at 0.15. B, E and C tie at 0.2 and keep the order of these
    // lines, even across two components.
    p.Invoke("B", 0.2f);
    q.Invoke("E", 0.2f);
    p.Invoke("A", 0.1f);
    p.Invoke("C", 0.2f);
    q.Invoke("D", 0.15f);
    // One frame long enough to make all five calls due together.
    scene.Frame(0.25);
    EXPECT_THAT(Take(), ElementsAre("p.A", "q.D", "p.B", "q.E", "p.C"));
}

// Hiding a node does not stop its pending calls, while destroying a component drops them. Never at
// the end shows that the dropped call leaves no frame request behind.
TEST_F(DelayedCallTest, RunsForAHiddenComponentButNotForADestroyedOne) {
    Node& hidden = scene.root().AddChild("Hidden");
    Probe& shy = AddProbe(hidden, "shy");
    Probe& gone = AddProbe(scene.root().AddChild("Gone"), "gone");
    shy.Offer("Later");
    gone.Offer("Later");
    scene.Launch();
    shy.Invoke("Later", 0.1f);
    gone.Invoke("Later", 0.1f);
    hidden.SetActive(false);
    gone.Destroy();
    Take();
    Frames(20);
    EXPECT_THAT(Take(), ElementsAre("shy.Later"));
    EXPECT_EQ(scene.NextFrameDue(), FrameDue::Never());
}

TEST_F(DelayedCallTest, OnlyFrameTimeBringsACallDue) {
    Probe& p = AddProbe(scene.root().AddChild("N"), "p");
    p.Offer("Later");
    scene.Launch();
    p.Invoke("Later", 0.1f);
    Take();
    // Paused frames leave the clock where it is, so the call stays due at 0.1 s and needs six real
    // frames afterwards.
    PausedFrames(100);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(scene.NextFrameDue(), FrameDue::At(0.1f));
    Frames(6);
    EXPECT_THAT(Take(), ElementsAre("p.Later"));
}

// The name is checked when the call is scheduled, not when it falls due: the report is there
// before any frame, and nothing is queued. CallPublished reports an unknown name too, and returns
// false.
TEST_F(DelayedCallTest, AnUnpublishedNameIsReported) {
    Probe& p = AddProbe(scene.root().AddChild("N"), "p");
    scene.Launch();
    p.Invoke("ShowNewQuestion", 0.65f);
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("ShowNewQuestion"));
    EXPECT_EQ(scene.NextFrameDue(), FrameDue::Never());
    EXPECT_FALSE(p.CallPublished("Nope"));
    EXPECT_EQ(diagnostics.lines.size(), 2u);
}

}  // namespace
}  // namespace snapsum

// Routines: started at once, resumed once per frame from the next one, and stopped cleanly with
// their owner.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "fixtures/scene_fixture.h"

namespace snapsum {
namespace {

using fixtures::Events;
using fixtures::Hooks;
using fixtures::Probe;
using fixtures::ProbeRoutine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using RoutineTest = fixtures::SceneTest;

// Within a frame the updates come before the resumes. So r2, begun in the Update of frame 2, could
// have been resumed in that same frame, and the test shows that it waits for frame 3.
TEST_F(RoutineTest, BeginsAtOnceAndResumesOncePerFrameFromTheNextFrame) {
    Probe& p = AddProbe(scene.root().AddChild("N"), "p");
    ProbeRoutine* first = nullptr;
    p.hooks.start = [this, &first](Probe& self) {
        auto routine = std::make_unique<ProbeRoutine>(events, "r1", 2);
        // The raw pointer is taken before ownership moves into StartRoutine. It may be read only
        // while r1 still runs, which is why lastDt is checked after the first of its two resumes.
        first = routine.get();
        self.StartRoutine(std::move(routine));
        self.Record("started");
    };
    p.hooks.update = [this](Probe& self) {
        if (scene.frameCount() == 2) {
            self.StartRoutine(std::make_unique<ProbeRoutine>(events, "r2", 1));
        }
        self.Record("Update " + std::to_string(scene.frameCount()));
    };
    scene.Launch();
    EXPECT_THAT(Take(), ElementsAre("p.Awake", "p.OnEnable", "p.Start", "r1.Begin", "p.started"));
    scene.Frame(0.05);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->lastDt, 0.05f);
    Frames(3);
    // r1 resumes in frames 2 and 3 of the scene's count only as far as its total of two allows:
    // one resume came in frame 1 and the last comes here in frame 2.
    EXPECT_THAT(Take(), ElementsAre("p.Update 1", "r1.Resume", "r2.Begin", "p.Update 2",
                                    "r1.Resume", "p.Update 3", "r2.Resume", "p.Update 4"));
    // With both routines finished nothing asks for another frame, even though p still has an
    // Update hook.
    EXPECT_EQ(scene.NextFrameDue(), FrameDue::Never());
}

TEST_F(RoutineTest, CanStartInAwakeButNotOnAnInactiveNode) {
    Node& node = scene.root().AddChild("N");
    AddProbe(node, "p", Hooks{.awake = [this](Probe& self) {
                 self.StartRoutine(std::make_unique<ProbeRoutine>(events, "r", 1));
             }});
    scene.Launch();
    Frames(2);
    // The routine begins inside Awake, before OnEnable, and has its single resume in the first
    // frame. The second frame adds nothing.
    EXPECT_THAT(Take(), ElementsAre("p.Awake", "r.Begin", "p.OnEnable", "p.Start", "r.Resume"));
    EXPECT_THAT(diagnostics.lines, IsEmpty());

    node.SetActive(false);
    Take();
    // The start is refused: "late" never records its Begin, one diagnostic line is written and no
    // frame becomes due.
    node.GetComponent<Probe>()->StartRoutine(std::make_unique<ProbeRoutine>(events, "late"));
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_EQ(scene.NextFrameDue(), FrameDue::Never());
}

// How a running routine's owner stops it; each is tried from another component's Update and from
// inside the routine's own Resume.
struct StopCase {
    const char* name;
    void (*stop)(Probe& owner);
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr.
constexpr StopCase kStopCases[] = {
    {"HideNode", [](Probe& owner) { owner.node().SetActive(false); }},
    {"HideParent", [](Probe& owner) { owner.node().parent()->SetActive(false); }},
    {"DestroyOwner", [](Probe& owner) { owner.Destroy(); }},
    {"DestroyNode", [](Probe& owner) { owner.node().Destroy(); }},
    {"StopRoutines", [](Probe& owner) { owner.StopRoutines(); }},
};

class RoutineStopTest : public fixtures::SceneTest,
                        public ::testing::WithParamInterface<std::tuple<StopCase, bool>> {};

// Two routines of the owner must stop while the routine of another component carries on. The bool
// chooses who triggers the stop: true for the owner's routine "a" from its own Resume, false for
// the other component's Update.
TEST_P(RoutineStopTest, TellsEachRunningRoutineOnceAndDropsIt) {
    const auto& [how, fromInside] = GetParam();
    Node& panel = scene.root().AddChild("Panel");
    Probe& owner = AddProbe(panel.AddChild("Owner"), "owner");
    Probe& other = AddProbe(scene.root().AddChild("Other"), "other");
    const auto stop = [&owner, stopFn = how.stop, this] {
        // Frame 3 is the first of the later three, so both routines have been running for two
        // frames when the stop comes, and it comes once.
        if (scene.frameCount() == 3) {
            stopFn(owner);
        }
    };
    owner.hooks.start = [this, fromInside = fromInside, stop](Probe& self) {
        self.StartRoutine(std::make_unique<ProbeRoutine>(
            events, "a", -1, fromInside ? stop : std::function<void()>{}));
        self.StartRoutine(std::make_unique<ProbeRoutine>(events, "b"));
    };
    other.hooks.start = [this](Probe& self) {
        self.StartRoutine(std::make_unique<ProbeRoutine>(events, "o"));
    };
    if (!fromInside) {
        other.hooks.update = [stop](Probe&) { stop(); };
    }
    scene.Launch();
    Frames(2);
    Take();
    Frames(3);
    Events seen = Take();
    // The ways of stopping differ in what the owner itself records, such as OnDisable or
    // OnDestroy. Dropping those lines lets one expectation serve them all.
    std::erase_if(seen, [](const std::string& e) { return e.rfind("owner.", 0) == 0; });
    if (fromInside) {
        // "a" records its Resume before it runs the stop. "b" comes after "a" and is told to stop
        // before its turn, so it has no Resume in this frame.
        EXPECT_THAT(seen, ElementsAre("a.Resume", "a.OnStopped", "b.OnStopped", "o.Resume",
                                      "o.Resume", "o.Resume"));
    } else {
        // The updates precede the resumes, so neither "a" nor "b" resumes in frame 3, while "o"
        // does in all three frames.
        EXPECT_THAT(seen,
                    ElementsAre("a.OnStopped", "b.OnStopped", "o.Resume", "o.Resume", "o.Resume"));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, RoutineStopTest,
                         ::testing::Combine(::testing::ValuesIn(kStopCases), ::testing::Bool()),
                         [](const auto& test) {
                             // Gives names such as HideNodeFromResume, one for each pairing of a
                             // way with a place.
                             return std::string(std::get<0>(test.param).name) +
                                    (std::get<1>(test.param) ? "FromResume" : "FromUpdate");
                         });

}  // namespace
}  // namespace snapsum

// Component lifecycle: launch order, activation and deactivation, components created late, and
// destruction from inside every kind of step.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include "fixtures/scene_fixture.h"

namespace snapsum {
namespace {

using fixtures::Hooks;
using fixtures::Probe;
using fixtures::ProbeRoutine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// root
//   A        a1, a2
//     B      b
//     Hidden h    (inactive)
//   C        c
class LifecycleTest : public fixtures::SceneTest {
protected:
    // Members are initialised in the order of their declaration, not of this list. The nodes must
    // therefore stay declared before the probes, and "a" before "b" and "hidden", which are added
    // to it.
    LifecycleTest()
        : a(scene.root().AddChild("A")),
          b(a.AddChild("B")),
          hidden(a.AddChild("Hidden", false)),
          c(scene.root().AddChild("C")),
          a1(AddProbe(a, "a1")),
          a2(AddProbe(a, "a2")),
          pb(AddProbe(b, "b")),
          ph(AddProbe(hidden, "h")),
          pc(AddProbe(c, "c")) {}

    Node& a;
    Node& b;
    Node& hidden;
    Node& c;
    Probe& a1;
    Probe& a2;
    Probe& pb;
    Probe& ph;
    Probe& pc;
};

// Awake and OnEnable run as a pair for each component, and the first Start waits until the last
// pair is done. A Start may therefore rely on the other shown components having had their Awake.
TEST_F(LifecycleTest, LaunchCreatesEveryShownComponentBeforeStartingThemInSceneOrder) {
    scene.Launch();
    EXPECT_THAT(Take(), ElementsAre("a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b.Awake",
                                    "b.OnEnable", "c.Awake", "c.OnEnable", "a1.Start", "a2.Start",
                                    "b.Start", "c.Start"));
    Frames(2);
    EXPECT_THAT(Take(), IsEmpty());
    // Updates are counted even though they leave no events, since recordFrames is off here. "h" is
    // on the inactive node and gets neither an Awake nor an update.
    EXPECT_EQ(pc.updates, 2);
    EXPECT_EQ(ph.updates, 0);
}

TEST_F(LifecycleTest, ShowingANodeCreatesItsComponentsInTheCallAndStartsThemNextFrame) {
    scene.Launch();
    Take();
    hidden.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("h.Awake", "h.OnEnable"));
    // Recording is switched on after the call, so the next list shows the order within one frame:
    // Start first, then the fixed step, then Update.
    ph.recordFrames = true;
    scene.Frame(1.0 / 50.0);
    EXPECT_THAT(Take(), ElementsAre("h.Start", "h.FixedUpdate", "h.Update"));
}

TEST_F(LifecycleTest, HidingAnAncestorStopsTheSubtreeAndShowingItEnablesItAgain) {
    scene.Launch();
    Frames(1);
    Take();

    a.SetActive(false);
    // One call disables the whole active subtree, parents first. "h" was never enabled, so it has
    // no OnDisable.
    EXPECT_THAT(Take(), ElementsAre("a1.OnDisable", "a2.OnDisable", "b.OnDisable"));
    EXPECT_FALSE(b.activeInHierarchy());
    // Hiding the ancestor leaves b's own flag set; activeInHierarchy also depends on the parents.
    EXPECT_TRUE(b.activeSelf());
    Frames(3);
    EXPECT_EQ(pb.updates, 1);

    b.SetActive(false);  // under a hidden parent: nothing changes for b yet
    EXPECT_THAT(Take(), IsEmpty());
    a.SetActive(true);
    // b's own flag was cleared in the meantime, so showing "a" does not reach it, and b needs its
    // own call.
    EXPECT_THAT(Take(), ElementsAre("a1.OnEnable", "a2.OnEnable"));
    b.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("b.OnEnable"));
    Frames(1);
    // Being enabled again brings no second Start. The counts below are one update from before the
    // hiding and one from this frame.
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(pb.updates, 2);
    EXPECT_EQ(a1.updates, 2);
}

TEST_F(LifecycleTest, HidingANodeFromAnEarlierUpdateSkipsItsUpdateInThatFrame) {
    scene.Launch();
    Take();
    // "a1" comes before "c" in scene order, so "c" is hidden while its update in this frame is
    // still to come.
    a1.hooks.update = [this](Probe&) { c.SetActive(false); };
    Frames(1);
    EXPECT_EQ(pc.updates, 0);
    EXPECT_THAT(Take(), ElementsAre("c.OnDisable"));
}

TEST_F(LifecycleTest, AComponentCreatedInAFrameStartsAtTheNextFrameBeforeItsFirstUpdate) {
    scene.Launch();
    Take();
    pc.recordFrames = true;
    pc.hooks.update = [this](Probe& self) {
        self.hooks.update = {};
        // "n" turns on its own recording in Awake, which runs within this call, so even its first
        // frame is recorded.
        AddProbe(c, "n", Hooks{.awake = [](Probe& n) { n.recordFrames = true; }});
    };
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("c.Update", "n.Awake", "n.OnEnable"));
    Frames(1);
    // The new component has its Start before the fixed steps and updates of every component, not
    // merely before its own.
    EXPECT_THAT(Take(),
                ElementsAre("n.Start", "c.FixedUpdate", "n.FixedUpdate", "c.Update", "n.Update"));
}

TEST_F(LifecycleTest, ANodeShownInTheStartUpStepStartsAtTheFirstFrame) {
    // Launch-time Starts are those of the components created before them; a node shown by one
    // of them starts with the first frame, wherever it lies in the scene.
    a1.hooks.start = [this](Probe&) {
        // Both calls run Awake and OnEnable on the spot, in the middle of a1's Start, so these
        // events come between a1.Start and a2.Start. Only the two Starts are put off.
        hidden.SetActive(true);
        AddProbe(c, "late");
    };
    scene.Launch();
    EXPECT_THAT(Take(), ElementsAre("a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b.Awake",
                                    "b.OnEnable", "c.Awake", "c.OnEnable", "a1.Start", "h.Awake",
                                    "h.OnEnable", "late.Awake", "late.OnEnable", "a2.Start",
                                    "b.Start", "c.Start"));
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("h.Start", "late.Start"));
}

TEST_F(LifecycleTest, AComponentHiddenBeforeItsFirstFrameStartsWhenShownAgain) {
    scene.Launch();
    Take();
    hidden.SetActive(true);
    hidden.SetActive(false);
    // A component hidden before it started still gets its OnDisable, to match its OnEnable.
    EXPECT_THAT(Take(), ElementsAre("h.Awake", "h.OnEnable", "h.OnDisable"));
    Frames(1);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(scene.NextFrameDue(), FrameDue::Never()) << "a hidden component not started yet";
    hidden.SetActive(true);
    // There is no second Awake. The Start is still owed and comes with the next frame in which the
    // component is shown.
    EXPECT_THAT(Take(), ElementsAre("h.OnEnable"));
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("h.Start"));
}

// --- Destruction from inside a step -----------------------------------------------------------

enum class Step {
    awake,
    enable,
    start,
    fixedUpdate,
    update,
    delayedCall,
    animationEnd,
    pointerDown,
    pointerUp,
    click,
    routine,
    disable
};
// Whether the probe alone goes, leaving its node and button, or the node with everything on it.
enum class Victim { component, node };

struct DestroyCase {
    const char* name;
    Step step;
    Victim victim;
    friend void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }
};

class DestroyFromStepTest : public fixtures::SceneTest,
                            public ::testing::WithParamInterface<DestroyCase> {
protected:
    static bool StartsWith(const std::string& text, const std::string& prefix) {
        return text.compare(0, prefix.size(), prefix) == 0;
    }
};

// The probe "t" on Panel/Target destroys itself or its node in one kind of step; a bystander
// goes on, nothing of "t" runs afterwards, and the button of a destroyed node calls nothing.
TEST_P(DestroyFromStepTest, IsSafeAndNothingOfItRunsAfterwards) {
    const DestroyCase& param = GetParam();
    Node& panel = scene.root().AddChild("Panel");
    Node& target = panel.AddChild("Target");
    Probe& t = AddProbe(target, "t");
    // Without recorded frames, an update of "t" after its end would leave no event and go
    // unnoticed.
    t.recordFrames = true;
    Probe& bystander = AddProbe(scene.root().AddChild("Other"), "o");
    // The id is taken now because the probe cannot be asked for it once it is destroyed.
    const ObjectId id = t.id();

    const Victim victim = param.victim;
    // The same destruction comes in two shapes: this one fits the probe's hooks, and killT below
    // takes no argument, for buttons, offered calls and routines.
    const fixtures::Hook kill = [victim](Probe& p) {
        if (victim == Victim::component) {
            p.Destroy();
        } else {
            p.node().Destroy();
        }
    };
    const auto killT = [&t, kill] { kill(t); };
    Button& button = target.AddButton();
    button.onPointerDown = [this] { events.push_back("button.down"); };
    button.onPointerUp = [this] { events.push_back("button.up"); };
    button.onClick = [this] { events.push_back("button.click"); };
    Animator& animator = target.AddAnimator(AnimationLook::fade, 0.05f);
    // When the animation out has ended, the animator calls what "t" offers under this name. The
    // name is offered, and the animation started, only in the animationEnd case.
    animator.SetEndOfOut(t, "Ended");

    switch (param.step) {
        case Step::awake:
            t.hooks.awake = kill;
            break;
        case Step::enable:
            t.hooks.enable = kill;
            break;
        case Step::start:
            t.hooks.start = kill;
            break;
        case Step::fixedUpdate:
            t.hooks.fixedUpdate = kill;
            break;
        case Step::update:
            t.hooks.update = kill;
            break;
        case Step::delayedCall:
            t.Offer("Later", killT);
            // Start only asks for the call. With a delay of 0 it still goes through the delayed
            // calls, so the destruction happens there and not in Start.
            t.hooks.start = [](Probe& p) { p.Invoke("Later", 0.0f); };
            break;
        case Step::animationEnd:
            t.Offer("Ended", killT);
            t.hooks.start = [](Probe& p) { p.node().animator()->SetBool(Animator::kOn, false); };
            break;
        case Step::pointerDown:
            button.onPointerDown = [this, killT] {
                events.push_back("button.down");
                killT();
            };
            break;
        case Step::pointerUp:
            button.onPointerUp = [this, killT] {
                events.push_back("button.up");
                killT();
            };
            break;
        case Step::click:
            button.onClick = [this, killT] {
                events.push_back("button.click");
                killT();
            };
            break;
        case Step::routine:
            t.hooks.start = [this, killT](Probe& p) {
                // The routine runs killT from within its own Resume, so it is destroying its owner
                // while it is itself running.
                p.StartRoutine(std::make_unique<ProbeRoutine>(events, "r", -1, killT));
            };
            break;
        case Step::disable:
            t.hooks.disable = kill;
            break;
    }

    scene.Launch();
    // One tap supplies pointer down, up and click for the three button cases. Where the node went
    // during launch, there is no button left to press.
    runner.Tap("Panel/Target");
    if (param.step == Step::disable) {
        // Hiding the parent sets off OnDisable, in which "t" is destroyed. Showing the parent
        // again must not enable it once more.
        panel.SetActive(false);
        panel.SetActive(true);
    }
    Frames(10);

    const auto destroyed = std::find(events.begin(), events.end(), "t.OnDestroy");
    // This must stop the test when nothing is found, since std::next below may not be applied to
    // the end.
    ASSERT_NE(destroyed, events.end()) << ::testing::PrintToString(events);
    for (auto it = std::next(destroyed); it != events.end(); ++it) {
        EXPECT_FALSE(StartsWith(*it, "t.")) << *it << " after t.OnDestroy";
        // Only a Resume is ruled out: a running routine may still be told that it was stopped.
        EXPECT_FALSE(StartsWith(*it, "r.Resume")) << *it << " after t.OnDestroy";
        // When only the component was destroyed, the button lives on with its node. After
        // PointerDownComponent, for instance, the up and the click may still arrive.
        if (victim == Victim::node) {
            EXPECT_FALSE(StartsWith(*it, "button.")) << *it << " after its node went";
        }
    }
    EXPECT_EQ(scene.FindComponent(id), nullptr);
    if (victim == Victim::node) {
        EXPECT_EQ(scene.Find("Panel/Target"), nullptr);
        EXPECT_EQ(panel.childCount(), 0u);
    } else {
        ASSERT_NE(scene.Find("Panel/Target"), nullptr);
        EXPECT_EQ(scene.Find("Panel/Target")->GetComponent<Probe>(), nullptr);
    }
    // The bystander must have had one update in every frame, including those run by the tap, so
    // destroying "t" neither skipped nor repeated its turn.
    EXPECT_EQ(static_cast<std::uint64_t>(bystander.updates), scene.frameCount());
}

// Twelve steps with two victims each give 24 cases. The names become test suffixes and must stay
// unique.
constexpr DestroyCase kDestroyCases[] = {
    {"AwakeComponent", Step::awake, Victim::component},
    {"AwakeNode", Step::awake, Victim::node},
    {"OnEnableComponent", Step::enable, Victim::component},
    {"OnEnableNode", Step::enable, Victim::node},
    {"StartComponent", Step::start, Victim::component},
    {"StartNode", Step::start, Victim::node},
    {"FixedUpdateComponent", Step::fixedUpdate, Victim::component},
    {"FixedUpdateNode", Step::fixedUpdate, Victim::node},
    {"UpdateComponent", Step::update, Victim::component},
    {"UpdateNode", Step::update, Victim::node},
    {"DelayedCallComponent", Step::delayedCall, Victim::component},
    {"DelayedCallNode", Step::delayedCall, Victim::node},
    {"AnimationEndComponent", Step::animationEnd, Victim::component},
    {"AnimationEndNode", Step::animationEnd, Victim::node},
    {"PointerDownComponent", Step::pointerDown, Victim::component},
    {"PointerDownNode", Step::pointerDown, Victim::node},
    {"PointerUpComponent", Step::pointerUp, Victim::component},
    {"PointerUpNode", Step::pointerUp, Victim::node},
    {"ClickComponent", Step::click, Victim::component},
    {"ClickNode", Step::click, Victim::node},
    {"RoutineComponent", Step::routine, Victim::component},
    {"RoutineNode", Step::routine, Victim::node},
    {"OnDisableComponent", Step::disable, Victim::component},
    {"OnDisableNode", Step::disable, Victim::node},
};

INSTANTIATE_TEST_SUITE_P(EveryStep, DestroyFromStepTest, ::testing::ValuesIn(kDestroyCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(LifecycleTest, WhatOnDestroyAddsToADyingNodeGoesWithIt) {
    ObjectId late = 0;
    // The hook adds both a component and a child with a component while the node is being
    // destroyed. Neither may have an Awake or outlive the node.
    ph.hooks.destroy = [this, &late](Probe& self) {
        late = self.node().AddComponent<Probe>(events, "late").id();
        self.node().AddChild("LateChild").AddComponent<Probe>(events, "lateChild");
    };
    scene.Launch();
    hidden.SetActive(true);
    Take();
    a.Destroy();
    // Every OnDisable comes before the first OnDestroy. Disabling goes from parent to child,
    // destroying from child to parent, so "a1" and "a2" are the last to go.
    EXPECT_THAT(Take(), ElementsAre("a1.OnDisable", "a2.OnDisable", "b.OnDisable", "h.OnDisable",
                                    "b.OnDestroy", "h.OnDestroy", "a1.OnDestroy", "a2.OnDestroy"));
    Frames(2);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(scene.FindComponent(late), nullptr);
    EXPECT_EQ(scene.Find("A"), nullptr);
}

TEST_F(LifecycleTest, DestroyingTheSceneDestroysEveryLiveComponentAndAFreshSceneWorks) {
    // A scene apart from the fixture's own, so that the test can choose the moment it ends.
    auto own = std::make_unique<Scene>(MakeServices(), fixtures::kCanvas);
    Node& shown = own->root().AddChild("Shown");
    Node& gone = own->root().AddChild("Gone");
    Node& later = own->root().AddChild("Later", false);
    AddProbe(shown, "s");
    AddProbe(gone, "g");
    AddProbe(later, "l");
    own->Launch();
    later.SetActive(true);
    // "l" has been created but is hidden at the end, and it must still get its OnDestroy.
    later.SetActive(false);
    gone.Destroy();
    Take();
    own.reset();
    // "g" went earlier and is not destroyed twice. Ending the scene sends no OnDisable, not even
    // to "s", which is still shown.
    EXPECT_THAT(Take(), ElementsAre("s.OnDestroy", "l.OnDestroy"));

    auto fresh = std::make_unique<Scene>(MakeServices(), fixtures::kCanvas);
    AddProbe(fresh->root().AddChild("Again"), "x");
    // No Launch is called here: the first Frame does the launch steps itself, as the recorded
    // Awake, OnEnable and Start show.
    fresh->Frame(0.1);
    EXPECT_THAT(Take(), ElementsAre("x.Awake", "x.OnEnable", "x.Start"));
    fresh.reset();
    EXPECT_THAT(Take(), ElementsAre("x.OnDestroy"));
}

}  // namespace
}  // namespace snapsum

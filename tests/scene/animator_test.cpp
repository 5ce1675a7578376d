// The animator: "On" plays a node in and out over the node's lengths, end events call published
// methods, and nothing restarts or advances when it should not.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/scene_fixture.h"

namespace snapsum {
namespace {

using fixtures::Probe;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A panel that plays in over 0.25 s and out over 0.5 s; its end events write the frame number.
class AnimatorTest : public fixtures::SceneTest {
protected:
    AnimatorTest()
        : panel(scene.root().AddChild("Panel")),
          animator(panel.AddAnimator(AnimationLook::fade, 0.25f)),
          p(AddProbe(scene.root().AddChild("Listener"), "p")) {
        animator.outSeconds = 0.5f;
        p.Offer("In", [this] { p.Record("in@" + std::to_string(scene.frameCount())); });
        p.Offer("Out", [this] { p.Record("out@" + std::to_string(scene.frameCount())); });
        animator.SetEndOfIn(p, "In");
        animator.SetEndOfOut(p, "Out");
        scene.Launch();
        Take();
    }

    Node& panel;
    Animator& animator;
    Probe& p;
};

TEST_F(AnimatorTest, PlaysOutAndInOverTheNodesLengthsAndFiresEachEndOnce) {
    animator.SetBool(Animator::kOn, false);
    EXPECT_FALSE(animator.GetBool(Animator::kOn));
    Frames(6);
    EXPECT_NEAR(animator.progress(), 0.8f, 1e-5f);
    EXPECT_TRUE(animator.running());
    Frames(34);  // out ends at frame 30
    EXPECT_FLOAT_EQ(animator.progress(), 0.0f);
    EXPECT_FALSE(animator.running());

    animator.SetBool(Animator::kOn, true);
    Frames(20);  // in ends 15 frames later
    EXPECT_FLOAT_EQ(animator.progress(), 1.0f);
    EXPECT_THAT(Take(), ElementsAre("p.Out", "p.out@30", "p.In", "p.in@55"));
}

TEST_F(AnimatorTest, SettingOnToItsValueRestartsNothingAndReversingGoesBackFromWhereItIs) {
    animator.SetBool(Animator::kOn, true);
    Frames(30);
    EXPECT_THAT(Take(), IsEmpty()) << "already in: no animation, no event";

    animator.SetBool(Animator::kOn, false);
    Frames(15);
    animator.SetBool(Animator::kOn, false);
    Frames(15);
    EXPECT_THAT(Take(), ElementsAre("p.Out", "p.out@60"));

    animator.SetBool(Animator::kOn, true);
    Frames(6);  // 0.4 in
    animator.SetBool(Animator::kOn, false);
    Frames(12);  // 0.8 s of out from 0.4
    EXPECT_THAT(Take(), ElementsAre("p.Out", "p.out@78"));

    animator.Rest(true);
    Frames(20);
    EXPECT_THAT(Take(), IsEmpty()) << "a rest puts it in place without an event";
    EXPECT_FLOAT_EQ(animator.progress(), 1.0f);
}

TEST_F(AnimatorTest, AHiddenNodesAnimatorStandsStill) {
    animator.SetBool(Animator::kOn, false);
    Frames(15);
    panel.SetActive(false);
    Frames(60);
    EXPECT_NEAR(animator.progress(), 0.5f, 1e-5f);
    EXPECT_THAT(Take(), IsEmpty());
    panel.SetActive(true);
    Frames(15);
    EXPECT_THAT(Take(), ElementsAre("p.Out", "p.out@90"));
}

TEST_F(AnimatorTest, EveryChangeOfOnEndsWithItsEventWhateverItsProgress) {
    // Back and forth before any frame: the exit starts at rest out and still ends.
    animator.Rest(false);
    animator.SetBool(Animator::kOn, true);
    animator.SetBool(Animator::kOn, false);
    EXPECT_TRUE(animator.running());
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("p.Out", "p.out@1"));
    EXPECT_FALSE(animator.running());
}

TEST_F(AnimatorTest, APanelSetOnWhileHiddenRestsShownAndItsNextExitEndsWithItsEvent) {
    animator.restsShownWhileHidden = true;
    animator.SetBool(Animator::kOn, false);
    Frames(30);
    panel.SetActive(false);
    animator.SetBool(Animator::kOn, true);
    EXPECT_FLOAT_EQ(animator.progress(), 1.0f) << "at rest shown, not fading in from nothing";
    // Shown again from another node's end event, after this frame's animations were collected.
    panel.SetActive(true);
    animator.SetBool(Animator::kOn, false);
    Frames(30);
    EXPECT_THAT(Take(), ElementsAre("p.Out", "p.out@30", "p.Out", "p.out@60"));
}

// A frame changes what is drawn only where the look moved: the held share of a way out (a
// button showing how it was answered) is drawn once, not once a frame.
TEST_F(AnimatorTest, TheHeldShareOfAWayOutChangesNothingToDraw) {
    animator.holdShare = 0.5f;
    animator.SetBool(Animator::kOn, false);
    Frames(1);
    const std::uint64_t held = scene.revision();
    Frames(13);  // the first 0.25 s of 0.5 s
    EXPECT_EQ(scene.revision(), held);
    EXPECT_FLOAT_EQ(animator.Alpha(), 1.0f);
    Frames(2);
    EXPECT_GT(scene.revision(), held) << "the fade after the hold is drawn";
    EXPECT_LT(animator.Alpha(), 1.0f);
    Frames(20);
    const std::uint64_t ended = scene.revision();
    EXPECT_FALSE(animator.running());
    Frames(5);
    EXPECT_EQ(scene.revision(), ended);
}

// Held all the way out (the question while its answer's marks show), the node stays as it is,
// drawn once, until the way out ends; then it is gone, in one more change.
TEST_F(AnimatorTest, AWayOutHeldWholeStaysUntilItsEndThenIsGone) {
    animator.holdShare = 1.0f;
    animator.SetBool(Animator::kOn, false);
    Frames(1);
    const std::uint64_t held = scene.revision();
    Frames(27);  // out ends at frame 30
    EXPECT_EQ(scene.revision(), held);
    EXPECT_FLOAT_EQ(animator.Alpha(), 1.0f);
    EXPECT_TRUE(animator.running());
    Frames(4);
    EXPECT_FALSE(animator.running());
    EXPECT_FLOAT_EQ(animator.Alpha(), 0.0f);
    const std::uint64_t gone = scene.revision();
    EXPECT_GT(gone, held);
    Frames(5);
    EXPECT_EQ(scene.revision(), gone);
}

// Calm motion changes only the look: no scale, no offset, an alpha that follows the progress; the
// way out ends with its event after as many frames as without it.
TEST_F(AnimatorTest, CalmMotionDrawsEveryLookAsACrossFadeOnTheSameTiming) {
    for (const AnimationLook look : {AnimationLook::pop, AnimationLook::slideLeft,
                                     AnimationLook::slideDown, AnimationLook::fade}) {
        SCOPED_TRACE("look " + std::to_string(static_cast<int>(look)));
        std::vector<std::uint64_t> lengths;
        for (const bool calm : {false, true}) {
            scene.SetCalmMotion(calm);
            animator.look = look;
            animator.Rest(true);
            animator.SetBool(Animator::kOn, false);
            const std::uint64_t from = scene.frameCount();
            float alpha = 1.0f;
            while (animator.running() && scene.frameCount() < from + 100) {
                Frames(1);
                if (calm && animator.running()) {
                    EXPECT_FLOAT_EQ(animator.Scale(), 1.0f);
                    EXPECT_FLOAT_EQ(animator.Offset().x, 0.0f);
                    EXPECT_FLOAT_EQ(animator.Offset().y, 0.0f);
                    EXPECT_LT(animator.Alpha(), alpha);
                    EXPECT_GT(animator.Alpha(), 0.0f);
                    alpha = animator.Alpha();
                }
            }
            EXPECT_EQ(Take(),
                      (fixtures::Events{"p.Out", "p.out@" + std::to_string(scene.frameCount())}));
            lengths.push_back(scene.frameCount() - from);
        }
        EXPECT_EQ(lengths[0], lengths[1]);
        EXPECT_EQ(lengths[1], 30U) << "0.5 s of 1/60 s frames";
    }
}

TEST_F(AnimatorTest, KeepsOtherParametersByNameApartFromOn) {
    animator.SetBool("Night", true);
    animator.SetBool("Fast", true);
    animator.SetBool("Fast", false);
    EXPECT_TRUE(animator.GetBool("Night"));
    EXPECT_FALSE(animator.GetBool("Fast"));
    EXPECT_FALSE(animator.GetBool("Unknown"));
    EXPECT_TRUE(animator.on());
    EXPECT_FALSE(animator.running());
}

TEST_F(AnimatorTest, AnEndEventForAMissingMethodIsReportedAndOneForAGoneComponentIsDropped) {
    animator.SetEndOfOut(p, "NoSuchMethod");
    animator.SetBool(Animator::kOn, false);
    Frames(30);
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_THAT(diagnostics.lines[0], HasSubstr("NoSuchMethod"));

    animator.SetBool(Animator::kOn, true);
    p.Destroy();
    Take();
    Frames(15);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(diagnostics.lines.size(), 1u);
}

}  // namespace
}  // namespace snapsum

// The level-select screen on the real scene: swipes and the slide of the strip, the indicators,
// the level buttons' press timing, and the back path.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/content/keys.h"
#include "draw/scene_drawer.h"
#include "fixtures/game_fixture.h"
#include "fixtures/recording_painter.h"
#include "game/screens/game_mng.h"
#include "game/screens/level_canvas_script.h"

namespace snapsum {
namespace {

using fixtures::The;

// Drives the level select with touches, taps and timed frames, then reads the result from the
// scene's nodes and GameMng. A test enters through the start button, starts a slide or an exit,
// and must let enough frames run before it checks: kLanding for a slide, kExit for a change of
// panel. ShowsPage judges a settled strip by comparing the level, the strip's position, the slide
// flag and the indicators, while ExpectGameAt judges that a game has begun. Helpers look nodes up
// by path when called, so they can still be used after a test launches again.
constexpr Colour kInView = Colour::Bytes(140, 158, 197);
constexpr Colour kOther = Colour::Bytes(72, 85, 112);
// One default frame is added to the exit's length, so the frame that crosses its end has run
// before the panels are checked.
constexpr double kExit = fixtures::kPanelExitSeconds + HeadlessRunner::kDefaultDt;
// A slide lands once the frames since its start add up to 0.5 s.
constexpr double kLanding = 0.55;

std::string Button(int page) {
    return "LevelSelect/Strip/Page" + std::to_string(page) + "/Card/Button";
}

class LevelSelectTest : public fixtures::GameTest {
protected:
    void SetUp() override { Launch(); }

    // From the start screen through its start button.
    void ToLevelSelect() {
        // The start screen must be showing. A failed ASSERT below leaves just this helper, and the
        // calling test runs on.
        runner().Tap("Start/StartButton");
        runner().Wait(kExit);
        ASSERT_TRUE(Shown("LevelSelect"));
        ASSERT_FALSE(Shown("Start"));
    }
    // Loses the game that runs, goes home and on to the level select again.
    void BackToLevelSelectAfterAGame() {
        // No wait follows Lose(): the end screen has to be showing as soon as it returns, or the
        // home button could not be tapped.
        Lose();
        ASSERT_TRUE(Shown("End"));
        runner().Tap("End/HomeButton");
        runner().Wait(kExit);
        ToLevelSelect();
    }
    LevelCanvasScript& Screen() { return *At("LevelSelect").GetComponent<LevelCanvasScript>(); }
    // A reference, so tests can also write the position, as the back test does with y.
    Vec2& Strip() { return At("LevelSelect/Strip").rect.position; }
    // x is where the finger is after moving by dx, so it came from x - dx: x 200 with dx -50 means
    // it was at 250.
    void SwipeAndLand(float x, float dx) {
        runner().Touch({x, kSwipeAt.y}, dx);
        runner().Wait(kLanding);
    }
    // Presses a level button and releases it `seconds` later, in frames of 0.05 s.
    void Hold(int page, double seconds) {
        constexpr double kDt = 0.05;
        // The event names its button instead of relying on a position, so page 2's button can be
        // pressed while page 0 is in view.
        scene().QueuePointer({PointerEvent::Kind::press, 0, {}, Button(page)});
        // Rounded because a quotient such as 0.1 / 0.05 need not be exact in floating point; 0.1 s
        // gives 2 frames and 0.2 s gives 4.
        for (long frames = std::lround(seconds / kDt); frames > 0; --frames) {
            runner().Frame(kDt);
        }
        // The release is only queued here; the extra frame after it lets the scene handle it.
        scene().QueuePointer({PointerEvent::Kind::release, 0, {}, Button(page)});
        runner().Frame(kDt);
    }
    // What is seen, nowLevel and the indicators all say `page`, and no slide runs.
    ::testing::AssertionResult ShowsPage(int page) {
        // Mismatches are gathered instead of stopping at the first, so one failure tells how far
        // the level, strip and indicators disagree.
        std::ostringstream wrong;
        if (Screen().level() != page) {
            wrong << " nowLevel " << Screen().level();
        }
        // Pages lie 1080 apart: page 0 rests at 1620, page 1 at 540 and page 2 at -540. The
        // comparison is exact, so a slide has to end on the target itself and not merely near it.
        if (Strip().x != 1620.0f - 1080.0f * static_cast<float>(page)) {
            wrong << " strip x " << Strip().x;
        }
        if (Screen().isChangingLevel()) {
            wrong << " a slide runs";
        }
        for (int i = 0; i < 3; ++i) {
            const Colour colour =
                At("LevelSelect/Indicators/" + std::to_string(i)).image()->colour();
            if (colour != (i == page ? kInView : kOther)) {
                wrong << " indicator " << i << " wrongly coloured";
            }
        }
        if (wrong.str().empty()) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "not on page " << page << ":" << wrong.str();
    }
    // Call it after kExit has passed, when the exit has finished and the panels have been swapped.
    void ExpectGameAt(Level level) {
        EXPECT_TRUE(Shown("Play"));
        EXPECT_FALSE(Shown("LevelSelect"));
        EXPECT_TRUE(On("LevelSelect")) << "\"On\" is back at rest for the next showing";
        EXPECT_EQ(The<GameMng>().m_levelNow, level);
    }
};

// The leftward cases pin the boundary: a finger coming from 250 stays on page 0, one from 251 goes
// to page 1. The long swipes keep those origins, as -500 + 750 is 250 and 1 + 250 is 251, so
// distance alone cannot explain the result.
struct SwipeCase {
    const char* name;
    float x;
    float dx;
    int page;  // in view after the swipe, from page 0
};

class SwipeTest : public LevelSelectTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTest, FromTheFirstPage) {
    ToLevelSelect();
    SwipeAndLand(GetParam().x, GetParam().dx);
    EXPECT_TRUE(ShowsPage(GetParam().page));
}

// Only where the finger was before its movement counts, not how far it moved.
INSTANTIATE_TEST_SUITE_P(Touches, SwipeTest,
                         ::testing::Values(SwipeCase{"LeftFrom250", 200.0f, -50.0f, 0},
                                           SwipeCase{"LeftFrom251", 201.0f, -50.0f, 1},
                                           SwipeCase{"LongLeftFrom250", -500.0f, -750.0f, 0},
                                           SwipeCase{"LongLeftFrom251", 1.0f, -250.0f, 1},
                                           SwipeCase{"Right", 600.0f, 300.0f, 0},
                                           SwipeCase{"Still", 600.0f, 0.0f, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(LevelSelectTest, OneStepAtATimeWithinThePages) {
    ToLevelSelect();
    runner().Touch({600.0f, kSwipeAt.y}, -300.0f);
    EXPECT_TRUE(Screen().isChangingLevel());
    // The level changes when the slide starts, not when it lands, so a second swipe that counted
    // would already show as level 2 here.
    runner().Touch({600.0f, kSwipeAt.y}, -300.0f);
    EXPECT_EQ(Screen().level(), 1) << "a swipe during a running slide does nothing";
    runner().Wait(kLanding);
    EXPECT_TRUE(ShowsPage(1));

    SwipeAndLand(600.0f, -300.0f);
    EXPECT_TRUE(ShowsPage(2));
    // Page 2 is the last, so another swipe to the left must leave everything in place.
    SwipeAndLand(600.0f, -300.0f);
    EXPECT_TRUE(ShowsPage(2));
    SwipeAndLand(600.0f, 300.0f);
    EXPECT_TRUE(ShowsPage(1));
}

TEST_F(LevelSelectTest, SeveralStepsAndTouchesInOneFrameMoveOnePage) {
    ToLevelSelect();
    const Touch left{0, TouchPhase::moved, {600.0f, 960.0f}, {-300.0f, 0.0f}};
    // A second finger with the same movement: if touches were counted one by one, this frame would
    // move two pages.
    Touch other = left;
    other.id = 1;
    scene().SetTouches({left, other});
    runner().Frame(0.1);
    // Guards the test's premise: with a single fixed step, the frame would not show that repeated
    // steps count once.
    ASSERT_GT(scene().fixedStepsLastFrame(), 1);
    // The fingers are lifted before the wait, so no touch is left to start another slide once this
    // one has landed.
    scene().SetTouches({});
    runner().Wait(kLanding);
    EXPECT_TRUE(ShowsPage(1));
}

TEST_F(LevelSelectTest, TheSlideClosesAGrowingShareOfTheGapAndLandsAtHalfASecond) {
    ToLevelSelect();
    runner().Touch({600.0f, kSwipeAt.y}, -300.0f);
    // 0.125 s frames: i is 0, 0.125, 0.25, 0.375 before each move; the fourth reaches 0.5.
    const float expected[] = {1620.0f, 1485.0f, 1248.75f};
    // Each move closes the share i of what is left to 540: first 0, then 0.125 of 1080 (135), then
    // 0.25 of 945 (236.25). These values are exact in binary, which allows EXPECT_EQ.
    for (const float x : expected) {
        runner().Frame(0.125);
        EXPECT_EQ(Strip().x, x);
        EXPECT_TRUE(Screen().isChangingLevel());
    }
    // This frame lands on 540 instead of closing 0.375 of the remaining 708.75.
    runner().Frame(0.125);
    EXPECT_TRUE(ShowsPage(1));
}

// Under calm motion the slide is drawn as a cross-fade: every card only at one of its resting
// places, the page it leaves fading out as the next fades in, while the strip moves as it always
// does (its timing, its position and so the game are the same).
TEST_F(LevelSelectTest, UnderCalmMotionTheSlideIsDrawnAsACrossFadeOfTheTwoPages) {
    scene().SetCalmMotion(true);
    ToLevelSelect();
    runner().Touch({600.0f, kSwipeAt.y}, -300.0f);
    constexpr Vec2 kCard{820.0f, 940.0f};
    constexpr float kCardAtRest = 130.0f;  // its left edge, in view
    fixtures::RecordingPainter painter;
    const float expected[] = {1620.0f, 1485.0f, 1248.75f, 540.0f};
    for (const float x : expected) {
        runner().Frame(0.125);
        EXPECT_EQ(Strip().x, x);
        SCOPED_TRACE("strip at " + std::to_string(Strip().x));
        painter.calls.clear();
        DrawScene(scene().root(), painter, {});
        std::vector<float> between;  // the left edges of cards drawn off their resting places
        float inView = 0.0f;         // the alphas of the cards drawn where a card rests in view
        for (const fixtures::PaintCall& call : painter.calls) {
            if (call.kind != fixtures::PaintCall::Kind::roundedRect || call.rect.size != kCard) {
                continue;
            }
            const float pages = (kCardAtRest - call.rect.min.x) / LevelCanvasScript::kPageWidth;
            if (pages != std::round(pages)) {
                between.push_back(call.rect.min.x);
            }
            if (call.rect.min.x == kCardAtRest) {
                inView += call.colour.a;
            }
        }
        EXPECT_EQ(between, std::vector<float>{});
        EXPECT_NEAR(inView, 1.0f, 1e-5f);
    }
    EXPECT_TRUE(ShowsPage(1));
}

TEST_F(LevelSelectTest, AFirstFrameOfHalfASecondOrMoreLandsAtOnce) {
    SessionOptions options;
    // The cap on a frame's length is raised so that 0.5 s and 0.9 s can arrive as single frames.
    options.maxDt = 1.0;
    for (const double dt : {0.5, 0.9}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        Launch(options);
        ToLevelSelect();
        runner().Touch({600.0f, kSwipeAt.y}, -300.0f);
        runner().Frame(dt);
        EXPECT_TRUE(ShowsPage(1));
    }
}

TEST_F(LevelSelectTest, AShortPressPlaysItsButtonsLevel) {
    const Level levels[] = {Level::easy, Level::medium, Level::hard};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        Launch();
        ToLevelSelect();
        // Two frames of 0.05 s stay under the 0.15 s limit for a press. The strip is still on page
        // 0, so the level must come from the button and not from the page in view.
        Hold(page, 0.1);
        runner().Wait(kExit);
        ExpectGameAt(levels[page]);
    }
}

TEST_F(LevelSelectTest, ALongPressSelectsNothingAndTheNextPressIsTimedAfresh) {
    ToLevelSelect();
    Hold(2, 0.2);
    runner().Wait(kExit);
    EXPECT_TRUE(Shown("LevelSelect"));
    EXPECT_TRUE(On("LevelSelect"));
    // If the 0.2 s of the first press were carried over, this one would count as 0.3 s and select
    // nothing.
    Hold(2, 0.1);
    runner().Wait(kExit);
    ExpectGameAt(Level::hard);
}

TEST_F(LevelSelectTest, ALevelNumberOutOfRangeStillLeavesAtTheLevelChosenBefore) {
    struct Case {
        int number;
        Level before;
    };
    // 0 and 4 lie just outside the three levels. The level set beforehand differs between the
    // cases, so falling back to one fixed level would fail.
    for (const Case c : {Case{0, Level::medium}, Case{4, Level::hard}}) {
        SCOPED_TRACE("number " + std::to_string(c.number));
        Launch();
        ToLevelSelect();
        The<GameMng>().m_levelNow = c.before;
        // Called directly, since the three level buttons cannot supply these numbers.
        Screen().Click_Button_PlayLevel(c.number);
        EXPECT_FALSE(On("LevelSelect"));
        runner().Wait(kExit);
        ExpectGameAt(c.before);
    }
}

TEST_F(LevelSelectTest, BackShowsTheStartScreenWithTheStripAndIndicatorsOnPageZero) {
    // An offset unlike the resting one, to show that going back resets the strip's x and leaves
    // its y alone.
    Strip().y = 25.0f;
    ToLevelSelect();
    SwipeAndLand(600.0f, -300.0f);
    EXPECT_TRUE(ShowsPage(1));
    runner().Tap("LevelSelect/BackButton");
    runner().Wait(kExit);
    EXPECT_TRUE(Shown("Start"));
    EXPECT_FALSE(Shown("LevelSelect"));
    EXPECT_EQ(Strip().y, 25.0f);
    // Checked while the screen is hidden: the reset belongs to leaving, not to the next showing.
    EXPECT_TRUE(ShowsPage(0));

    // The next showing starts from page 0: right does nothing, left goes to page 1.
    ToLevelSelect();
    SwipeAndLand(600.0f, 300.0f);
    EXPECT_TRUE(ShowsPage(0));
    SwipeAndLand(600.0f, -300.0f);
    EXPECT_TRUE(ShowsPage(1));
    EXPECT_EQ(Strip().y, 25.0f);
}

TEST_F(LevelSelectTest, ASlideCutShortByAGameLandsAndLeavesSwipesOpen) {
    ToLevelSelect();
    runner().Touch({600.0f, kSwipeAt.y}, -300.0f);
    runner().Tap(Button(0));
    // Makes sure the tap's own frame did not finish the slide; otherwise nothing would be cut
    // short.
    ASSERT_TRUE(Screen().isChangingLevel());
    runner().Wait(kExit);  // the exit ends well before the slide would
    ExpectGameAt(Level::easy);
    EXPECT_TRUE(ShowsPage(1));

    BackToLevelSelectAfterAGame();
    // Unlike the back button, a game keeps the page.
    EXPECT_TRUE(ShowsPage(1));
    // Had the slide flag stayed set when the panel was hidden, this swipe would be ignored.
    SwipeAndLand(600.0f, -300.0f);
    EXPECT_TRUE(ShowsPage(2));
}

TEST_F(LevelSelectTest, BackDuringASlideLandsItFirstThenShowsPageZero) {
    ToLevelSelect();
    runner().Touch({600.0f, kSwipeAt.y}, -300.0f);
    runner().Tap("LevelSelect/BackButton");
    ASSERT_TRUE(Screen().isChangingLevel());
    runner().Wait(kExit);
    EXPECT_TRUE(Shown("Start"));
    EXPECT_TRUE(ShowsPage(0));
    // Long enough for the interrupted slide to have landed, so one that carried on would have
    // pulled the strip to page 1.
    runner().Wait(kLanding);
    EXPECT_TRUE(ShowsPage(0));

    ToLevelSelect();
    SwipeAndLand(600.0f, -300.0f);
    EXPECT_TRUE(ShowsPage(1));
}

}  // namespace
}  // namespace snapsum

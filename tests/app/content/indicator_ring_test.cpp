// The level select's page in view is marked by shape as well as by the colour the screen gives
// its indicator: a wide ring, at 3:1 or more against the background by day and by night, on the
// indicator of the page in view alone, from the first frame the screen shows, through swipes
// both ways and after the back path.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/content/keys.h"
#include "app/content/look.h"
#include "app/content/node_paths.h"
#include "fixtures/contrast.h"
#include "fixtures/game_fixture.h"
#include "game/screens/level_canvas_script.h"

namespace snapsum {
namespace {

using fixtures::Ratio;
using fixtures::Show;

constexpr double kExit = fixtures::kPanelExitSeconds + HeadlessRunner::kDefaultDt;

class IndicatorRingTest : public fixtures::GameTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Launch();
        if (GetParam()) {
            runner().Tap(std::string(paths::kModeButton));
        }
        runner().Frame();
    }

    // Page `page` alone wears the wide ring, in the colour the screen gives the page in view,
    // and the ring stands out from the background; checked in the frame the call follows.
    ::testing::AssertionResult MarksPage(int page) {
        std::ostringstream wrong;
        const Colour backdrop = At(std::string(paths::kBackground)).image()->colour();
        for (int i = 0; i < 3; ++i) {
            const Image& dot = *At(paths::Indicator(i)).image();
            const bool inView = i == page;
            if (!(dot.colour() ==
                  (inView ? LevelCanvasScript::kInView : LevelCanvasScript::kOther))) {
                wrong << " indicator " << i << " is " << Show(dot.colour());
            }
            const float ring = inView ? look::kInViewRingWidth : look::kOutlineWidth;
            if (dot.outlineWidth != ring) {
                wrong << " indicator " << i << "'s ring is " << dot.outlineWidth << " wide";
            }
            if (Ratio(dot.outline, backdrop) < 3.0) {
                wrong << " indicator " << i << "'s ring " << Show(dot.outline) << " on "
                      << Show(backdrop) << " is " << Ratio(dot.outline, backdrop) << ":1";
            }
        }
        if (wrong.str().empty()) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "page " << page << " not marked:" << wrong.str();
    }

    void ToLevelSelect() {
        runner().Tap(std::string(paths::kStartButton));
        runner().Wait(kExit);
        ASSERT_TRUE(Shown(std::string(paths::kLevelSelect)));
    }
};

TEST_P(IndicatorRingTest, ThePageInViewAloneWearsTheWideRing) {
    // A ring that marks a page must be told from the others' at a glance.
    ASSERT_GE(look::kInViewRingWidth, 2.0f * look::kOutlineWidth);
    ToLevelSelect();
    EXPECT_TRUE(MarksPage(0)) << "as first shown";
    for (const int page : {1, 2}) {
        runner().Touch(kSwipeAt, -300.0f);
        EXPECT_TRUE(MarksPage(page)) << "in the frame the swipe is taken";
        runner().Wait(0.6);
        EXPECT_TRUE(MarksPage(page)) << "once landed";
    }
    runner().Touch(kSwipeAt, 300.0f);
    runner().Wait(0.6);
    EXPECT_TRUE(MarksPage(1)) << "after a swipe back";

    runner().Tap(std::string(paths::kBackButton));
    runner().Wait(kExit);
    ASSERT_TRUE(Shown(std::string(paths::kStart)));
    runner().Tap(std::string(paths::kStartButton));
    // The frame in which the screen shows again, after the back path put it on page 0.
    FramesUntil([&] { return Shown(std::string(paths::kLevelSelect)); });
    EXPECT_TRUE(MarksPage(0)) << "shown again after the back path";
}

INSTANTIATE_TEST_SUITE_P(Looks, IndicatorRingTest, ::testing::Values(false, true),
                         [](const auto& look) { return look.param ? "Night" : "Day"; });

}  // namespace
}  // namespace snapsum

// The menu screens' panels: each showing rests shown, like the first, and a press that leaves
// the screen always plays its exit to the end, even in the first frame of a showing. A screen
// shown from the end of another's exit used to come back fading in from nothing, and a press in
// its first frame then set "On" false on an animation at rest: no exit, no end event, and the
// game stood still for good.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "fixtures/game_fixture.h"

namespace snapsum {
namespace {

constexpr double kExit = fixtures::kPanelExitSeconds + HeadlessRunner::kDefaultDt;

struct ComeBack {
    const char* name;
    // Plays until the tap that brings `screen` back (that tap's frame is the last one run).
    std::function<void(HeadlessRunner&)> bringBack;
    const char* screen;
    double firstWait;   // seconds after that tap of the first wait of the table
    const char* leave;  // the button that leaves the screen
    const char* next;   // the panel it leads to
};

void PrintTo(const ComeBack& c, std::ostream* out) {
    *out << c.name;
}

class PanelConventionTest : public fixtures::GameTest,
                            public ::testing::WithParamInterface<std::tuple<ComeBack, int>> {
protected:
    void SetUp() override { Launch(); }
};

void TapWrongAnswer(HeadlessRunner& runner) {
    const int right = std::stoi(fixtures::The<QuestionAndAnswerScript>().nowAnswer());
    runner.Tap("Play/Answers/" + std::to_string((right + 1) % 4));
}

void StartBack(HeadlessRunner& runner) {
    runner.Tap("Start/StartButton");
    runner.Wait(kExit);
    runner.Tap("LevelSelect/BackButton");
}

void LevelSelectAgain(HeadlessRunner& runner) {
    StartBack(runner);
    runner.Wait(kExit);
    runner.Tap("Start/StartButton");
}

void EndAgain(HeadlessRunner& runner) {
    fixtures::The<GameMng>().PlayGame();
    TapWrongAnswer(runner);
    runner.Wait(fixtures::kEndSeconds + HeadlessRunner::kDefaultDt);
    runner.Tap("End/PlayButton");
    runner.Wait(kExit);
    TapWrongAnswer(runner);
}

TEST_P(PanelConventionTest, EveryShowingRestsShownAndAPressInAnyFrameLeaves) {
    const auto& [c, step] = GetParam();
    c.bringBack(runner());
    runner().Wait(c.firstWait + 0.01 * step);
    // A tap before the screen is back is ignored, as a finger's would be.
    const bool back = Shown(c.screen);
    if (back) {
        EXPECT_FLOAT_EQ(At(c.screen).animator()->progress(), 1.0f)
            << "shown at rest, like the first showing";
    }
    runner().Tap(c.leave);
    runner().Wait(1.0);
    EXPECT_EQ(Shown(c.screen), !back);
    EXPECT_TRUE(Shown(back ? c.next : c.screen));
    EXPECT_TRUE(On(c.screen)) << "at rest, ready for the next showing or press";
}

// Each table starts before the screen is back and reaches past its first frame.
INSTANTIATE_TEST_SUITE_P(
    TapsAroundTheShowing, PanelConventionTest,
    ::testing::Combine(
        ::testing::Values(ComeBack{"Start", StartBack, "Start", 0.20, "Start/StartButton",
                                   "LevelSelect"},
                          ComeBack{"LevelSelect", LevelSelectAgain, "LevelSelect", 0.20,
                                   "LevelSelect/Strip/Page0/Card/Button", "Play"},
                          ComeBack{"End", EndAgain, "End", 0.47, "End/HomeButton", "Start"}),
        ::testing::Range(0, 7)),
    [](const ::testing::TestParamInfo<std::tuple<ComeBack, int>>& param) {
        return std::string(std::get<0>(param.param).name) + "_" +
               std::to_string(std::get<1>(param.param));
    });

}  // namespace
}  // namespace snapsum

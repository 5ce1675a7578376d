// A press that turns into a swipe is not a tap, on every button: once the finger has moved more
// than 30 layout units from where it went down, its release clicks nothing. Before, a quick flick
// that started on a level button slid the strip and also started that page's level, since the
// level button's only rule was the press's 0.15 s.
#include <gtest/gtest.h>

#include <string>

#include "app/content/node_paths.h"
#include "fixtures/game_fixture.h"
#include "scene/input_mapper.h"

namespace snapsum {
namespace {

using fixtures::The;

struct Flick {
    float moved;  // how far the finger goes, left, between down and up
    bool taps;
};

void PrintTo(const Flick& flick, std::ostream* out) {
    *out << "moved " << flick.moved;
}

class SwipeIsNotATapTest : public fixtures::GameTest, public ::testing::WithParamInterface<Flick> {
protected:
    void SetUp() override { Launch(); }

    // Down on the button's centre, `moved` to the left within the frame's time, up there; the
    // mapper's frames go to the scene as the window hands them over.
    void FlickOn(const std::string& path, float moved) {
        const Vec2 at = At(path).CanvasRect().centre();
        mapper.Feed({PointerInput::Action::down, PointerDevice::finger, 1, at, false});
        Frame();
        mapper.Feed(
            {PointerInput::Action::move, PointerDevice::finger, 1, at - Vec2{moved, 0}, false});
        mapper.Feed(
            {PointerInput::Action::up, PointerDevice::finger, 1, at - Vec2{moved, 0}, false});
        for (int i = 0; i < 5; ++i) {
            Frame();
        }
    }
    void Frame() {
        FrameInput input = mapper.TakeFrame();
        scene().SetTouches(std::move(input.touches));
        for (PointerEvent& event : input.events) {
            scene().QueuePointer(std::move(event));
        }
        runner().Frame();
        mapper.FrameRan(scene().fixedStepsLastFrame());
    }

    InputMapper mapper;
};

TEST_P(SwipeIsNotATapTest, ALevelButtonPlaysOnlyWhenTheFingerStayed) {
    runner().Tap(std::string(paths::kStartButton));
    runner().Wait(0.3);
    The<GameMng>().m_levelNow = Level::hard;
    FlickOn(paths::LevelButton(0), GetParam().moved);
    runner().Wait(0.3);
    EXPECT_EQ(Shown(std::string(paths::kPlay)), GetParam().taps);
    EXPECT_EQ(The<GameMng>().m_levelNow, GetParam().taps ? Level::easy : Level::hard);
    EXPECT_FALSE(At(paths::LevelButton(0)).button()->held());
}

TEST_P(SwipeIsNotATapTest, AnOrdinaryButtonClicksOnlyWhenTheFingerStayed) {
    FlickOn(std::string(paths::kModeButton), GetParam().moved);
    EXPECT_EQ(The<GameMng>().m_isNightMode, GetParam().taps);
}

INSTANTIATE_TEST_SUITE_P(AtTheSlop, SwipeIsNotATapTest,
                         ::testing::Values(Flick{0.0f, true}, Flick{30.0f, true},
                                           Flick{31.0f, false}, Flick{400.0f, false}),
                         [](const auto& flick) {
                             return "Moved" + std::to_string(static_cast<int>(flick.param.moved));
                         });

}  // namespace
}  // namespace snapsum

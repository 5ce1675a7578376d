// The night look on the real scene: by night no surface of the game's look is a light one (the
// cards, the score panel, the countdown's track), at every screen and at every moment of a game,
// hidden screens included from the first frame they show; by day every colour is the day look's
// again; the colours the screens' own code sets stay theirs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/content/answer_feedback.h"
#include "app/content/look.h"
#include "app/content/node_paths.h"
#include "fixtures/contrast.h"
#include "fixtures/game_fixture.h"
#include "game/screens/level_canvas_script.h"
#include "game/screens/start_canvas_script.h"

namespace snapsum {
namespace {

using fixtures::Luminance;
using fixtures::Show;
using fixtures::The;

// A surface lighter than this glares on the night background: the cards by day are 0.9; the
// buttons' faces, which keep their colours, are at most 0.24.
constexpr double kLightest = 0.3;

// Each colour of a node as the state would name it, for messages: its path and which colour.
struct Painted {
    std::string where;
    Colour colour;
};

// Every colour of every node, shown or hidden.
std::vector<Painted> Colours(Scene& scene) {
    std::vector<Painted> found;
    for (Node* node : SceneOrder(scene.root())) {
        const std::string path = node->path();
        if (const Text* text = node->text()) {
            found.push_back({path + " ink", text->colour});
        }
        if (const Image* image = node->image()) {
            found.push_back({path + " fill", image->colour()});
            if (image->outline.a > 0.0f) {
                found.push_back({path + " outline", image->outline});
            }
        }
        if (const Slider* slider = node->slider()) {
            found.push_back({path + " bar", slider->fill});
            found.push_back({path + " track", slider->track});
        }
    }
    return found;
}

bool IsNightTwin(const Colour& colour) {
    for (const look::NightTwin& twin : look::kNightTwins) {
        if (colour == twin.night) {
            return true;
        }
    }
    return false;
}

TEST(NightTwinsTest, EachTellsItsLookApart) {
    for (std::size_t i = 0; i < std::size(look::kNightTwins); ++i) {
        const look::NightTwin& twin = look::kNightTwins[i];
        EXPECT_FALSE(twin.day == twin.night) << Show(twin.day);
        EXPECT_TRUE(look::InMode(twin.day, true) == twin.night) << Show(twin.day);
        EXPECT_TRUE(look::InMode(twin.night, false) == twin.day) << Show(twin.night);
        for (std::size_t j = 0; j < i; ++j) {
            const look::NightTwin& other = look::kNightTwins[j];
            EXPECT_FALSE(twin.day == other.day || twin.day == other.night ||
                         twin.night == other.day || twin.night == other.night)
                << Show(twin.day) << " and " << Show(other.day) << " share a colour";
        }
    }
    // The colours the screens set have no twin.
    for (const Colour fixed : {StartCanvasScript::kDay, StartCanvasScript::kNight,
                               LevelCanvasScript::kInView, LevelCanvasScript::kOther}) {
        EXPECT_TRUE(look::InMode(fixed, true) == fixed) << Show(fixed);
        EXPECT_TRUE(look::InMode(fixed, false) == fixed) << Show(fixed);
    }
}

class NightLookTest : public fixtures::GameTest {
protected:
    // 3 + 4 (right on 2), then 1 + 2 + 3 (right on 0), timed, left to run out.
    void SetUp() override {
        Launch(Replaying(
            fixtures::Joined({fixtures::SumDraws({3, 4}, 2), fixtures::SumDraws({1, 2, 3}, 0)})));
        runner().Wait(1.0);
    }

    void SwitchMode() {
        ASSERT_TRUE(Shown(std::string(paths::kStart)));
        runner().Tap(std::string(paths::kModeButton));
    }

    // Every shown filled surface of the game's look, and the countdown's track, is dark; the
    // page indicators keep the colours the level-select screen gives them.
    void ExpectNoLightSurface(const std::string& moment) {
        for (Node* node : ActiveSubtree(scene().root())) {
            const std::string path = node->path();
            if (!node->activeInHierarchy() || path.starts_with(paths::kBanner) ||
                path.starts_with(paths::kInterstitial) || path.starts_with(paths::kIndicators)) {
                continue;
            }
            if (const Image* image = node->image(); image != nullptr && image->colour().a > 0.0f) {
                EXPECT_LE(Luminance(image->colour()), kLightest)
                    << moment << ": " << path << " is " << Show(image->colour());
            }
            if (const Slider* slider = node->slider()) {
                EXPECT_LE(Luminance(slider->track), kLightest)
                    << moment << ": " << path << "'s track is " << Show(slider->track);
            }
        }
    }
};

// The colours of the nodes that are in the day look, or (by night) in the night look.
std::vector<std::string> InLook(Scene& scene, bool night) {
    std::vector<std::string> found;
    for (const Painted& painted : Colours(scene)) {
        const bool twin = IsNightTwin(painted.colour);
        const bool hasTwin = !(look::InMode(painted.colour, true) == painted.colour);
        if (night ? twin : hasTwin) {
            found.push_back(painted.where + " " + Show(painted.colour));
        }
    }
    return found;
}

TEST_F(NightLookTest, NoSurfaceIsLightByNightAtAnyMomentOfAGameAndTheDayLookComesBack) {
    SwitchMode();
    ExpectNoLightSurface("the start screen");
    runner().Tap(std::string(paths::kStartButton));
    runner().Wait(0.3);
    ExpectNoLightSurface("the level select");
    runner().Tap(paths::LevelButton(0));
    runner().Wait(0.6);
    ExpectNoLightSurface("a question");
    runner().Tap(paths::Answer(2));
    ExpectNoLightSurface("a right answer marked");
    runner().Wait(fixtures::kNextQuestionSeconds + 4.0);
    const AnswerFeedback& feedback = *At(std::string(paths::kPlay)).GetComponent<AnswerFeedback>();
    ASSERT_TRUE(feedback.barWarns());
    EXPECT_TRUE(At(std::string(paths::kTimer)).slider()->fill == look::kNightTimerWarning);
    ExpectNoLightSurface("the countdown's last second and a half");
    runner().Wait(1.5);
    ASSERT_TRUE(feedback.timeUp());
    ExpectNoLightSurface("the time ran out");
    runner().Wait(0.6);
    ASSERT_TRUE(Shown(std::string(paths::kEnd)));
    ExpectNoLightSurface("the end screen");
    EXPECT_EQ(InLook(scene(), false), std::vector<std::string>{}) << "by night, in the day look";

    runner().Tap(std::string(paths::kHomeButton));
    runner().Wait(0.3);
    SwitchMode();
    ASSERT_FALSE(The<GameMng>().m_isNightMode);
    EXPECT_EQ(InLook(scene(), true), std::vector<std::string>{}) << "by day, in the night look";
    EXPECT_TRUE(At(std::string(paths::kBestScoreButton)).image()->colour() == look::kCard);
}

// A launch by night has every screen in the night look before its first frame, the hidden ones
// too, so none is ever drawn in the day's for a frame as it shows.
TEST_F(NightLookTest, ALaunchByNightHasEveryScreenInTheNightLookBeforeItsFirstFrame) {
    SwitchMode();
    Relaunch();
    ASSERT_TRUE(The<GameMng>().m_isNightMode);
    EXPECT_EQ(InLook(scene(), false), std::vector<std::string>{});
    EXPECT_TRUE(At(std::string(paths::kEndCard)).image()->colour() == look::kNightCard);
}

}  // namespace
}  // namespace snapsum

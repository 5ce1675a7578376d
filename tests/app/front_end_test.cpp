// What every front end takes from the game: the keys as the wiring hands them out, and the view
// for a screen reader, whose own buttons press keys.
#include "app/front_end.h"

#include <gtest/gtest.h>

#include "app/accessible.h"
#include "app/node_paths.h"
#include "fixtures/game_fixture.h"

namespace snapsum {
namespace {

class FrontEndTest : public fixtures::GameTest {
protected:
    void SetUp() override {
        Launch();
        wiring = WireFrontEnd(*session, sound);
        runner().Wait(1.0);  // the start screen in
    }
    // The key, then a frame with what it put into the input.
    KeyOutcome Key(std::string_view key) {
        const KeyOutcome outcome = wiring.keys(key, input);
        RunFrameWithInput(input, scene(), 1.0 / 60.0);
        return outcome;
    }
    bool HintsShown() { return Shown(paths::AnswerKey(0)); }

    SilentSoundPlayer sound;
    FrontEndWiring wiring;
    InputMapper input;
};

TEST_F(FrontEndTest, AKeyPressesItsButtonAndTheFirstShowsTheKeysHints) {
    // The way to the question is made with taps, because a key that did something here would
    // already show the hints and spoil the check below.
    runner().Tap(std::string(paths::kStartButton));
    runner().Wait(1.0);
    runner().Tap(paths::LevelButton(1));
    runner().Wait(1.0);
    ASSERT_TRUE(Shown(std::string(paths::kPlay)));
    EXPECT_FALSE(HintsShown());
    // A key with no meaning and a bound key with nothing to do on this screen have different
    // outcomes, and neither may show the hints.
    EXPECT_EQ(Key("q"), KeyOutcome::unbound);
    EXPECT_EQ(Key("Escape"), KeyOutcome::nothing) << "no way back from a question";
    EXPECT_FALSE(HintsShown()) << "only a key that does something shows them";
    const int right = std::stoi(Right());
    // Keys count from 1 and answers from 0, so a right answer on button 2 is key "3".
    EXPECT_EQ(Key(std::to_string(right + 1)), KeyOutcome::pressed);
    EXPECT_TRUE(HintsShown());
    EXPECT_EQ(fixtures::The<ScoreMng>().m_nowScore, 1);
}

TEST_F(FrontEndTest, BackOnTheStartScreenAsksToLeave) {
    // Escape depends on the screen: here it asks to leave, and from the level select below it is
    // an ordinary press.
    EXPECT_EQ(Key("Escape"), KeyOutcome::leave);
    EXPECT_EQ(Key("ArrowRight"), KeyOutcome::pressed) << "a swipe is made whatever the screen";
    EXPECT_EQ(Key("Enter"), KeyOutcome::pressed);
    runner().Wait(1.0);
    EXPECT_TRUE(Shown(std::string(paths::kLevelSelect)));
    EXPECT_EQ(Key("Escape"), KeyOutcome::pressed) << "back to the start screen";
}

// "Previous level" and "Next level" are the reader's own: a press hands their key to the key
// handler, which swipes the level pages.
TEST_F(FrontEndTest, TheReadersLevelButtonsSwipeThePagesThroughTheKeys) {
    runner().Tap(std::string(paths::kStartButton));
    runner().Wait(1.0);
    const auto press = [this](std::string_view name) {
        // The view is fetched anew for each press, so the item comes from the page then showing.
        for (const ReaderItem& item : wiring.reader().items) {
            if (item.text == name) {
                // The item has no node to tap, so its key is the only way to act on it.
                EXPECT_TRUE(item.path.empty()) << name;
                EXPECT_EQ(Key(item.key), KeyOutcome::pressed) << name;
                // Until a fixed-rate step has seen the swipe, then the slide.
                for (int frame = 0; frame < 45; ++frame) {
                    // 45 frames are 0.75 s, on top of the one that Key ran.
                    RunFrameWithInput(input, scene(), 1.0 / 60.0);
                }
                return;
            }
        }
        // Reached only when no item matched, as a match returns from inside the loop.
        ADD_FAILURE() << "no " << name << " in the view";
    };
    EXPECT_EQ(LevelPageInView(scene()), 0);
    press(kNextLevel);
    EXPECT_EQ(LevelPageInView(scene()), 1);
    press(kPreviousLevel);
    EXPECT_EQ(LevelPageInView(scene()), 0);
}

}  // namespace
}  // namespace snapsum

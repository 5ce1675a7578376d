// What every front end takes from the game: the keys as the wiring hands them out, and the view
// for a screen reader, whose own buttons press keys.
#include "app/wiring/front_end.h"

#include <gtest/gtest.h>

#include "app/content/node_paths.h"
#include "app/reader/accessible.h"
#include "app/reader/spoken.h"
#include "fixtures/game_fixture.h"

namespace snapsum {
namespace {

class FrontEndTest : public fixtures::GameTest {
protected:
    void SetUp() override {
        Launch();
        wiring = WireFrontEnd(*session, sound, haptics);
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
    NoHaptics haptics;
    FrontEndWiring wiring;
    InputMapper input;
};

TEST_F(FrontEndTest, AKeyPressesItsButtonAndTheFirstShowsTheKeysHints) {
    runner().Tap(std::string(paths::kStartButton));
    runner().Wait(1.0);
    runner().Tap(paths::LevelButton(1));
    runner().Wait(1.0);
    ASSERT_TRUE(Shown(std::string(paths::kPlay)));
    EXPECT_FALSE(HintsShown());
    EXPECT_EQ(Key("q"), KeyOutcome::unbound);
    EXPECT_EQ(Key("Escape"), KeyOutcome::nothing) << "no way back from a question";
    EXPECT_FALSE(HintsShown()) << "only a key that does something shows them";
    const int right = std::stoi(Right());
    EXPECT_EQ(Key(std::to_string(right + 1)), KeyOutcome::pressed);
    EXPECT_TRUE(HintsShown());
    EXPECT_EQ(fixtures::The<ScoreMng>().m_nowScore, 1);
}

// The keys' hints go with the keyboard: a finger's touch hides them (a phone's player who once
// used a keyboard does not keep them), the mouse leaves them, and the next key shows them again.
TEST_F(FrontEndTest, TheKeysHintsHideAtTheNextTouchOfAFinger) {
    runner().Tap(std::string(paths::kStartButton));
    runner().Wait(1.0);
    runner().Tap(paths::LevelButton(0));
    runner().Wait(1.0);
    // Where the play screen has no button.
    const Vec2 empty{540.0f, 1850.0f};
    ASSERT_EQ(scene().ButtonAt(empty), nullptr);
    const auto press = [this, empty](PointerDevice device) {
        input.Feed({PointerInput::Action::down, device, 7, empty});
        RunFrameWithInput(input, scene(), 1.0 / 60.0);
        input.Feed({PointerInput::Action::up, device, 7, empty});
        RunFrameWithInput(input, scene(), 1.0 / 60.0);
    };
    EXPECT_EQ(Key("ArrowLeft"), KeyOutcome::pressed);
    EXPECT_TRUE(HintsShown());
    press(PointerDevice::mouse);
    EXPECT_TRUE(HintsShown()) << "the mouse";
    press(PointerDevice::finger);
    EXPECT_FALSE(HintsShown()) << "a finger";
    EXPECT_EQ(Key("ArrowRight"), KeyOutcome::pressed);
    EXPECT_TRUE(HintsShown()) << "a key again";
    // A key's own made-up swipe is no finger.
    for (int frame = 0; frame < 10; ++frame) {
        RunFrameWithInput(input, scene(), 1.0 / 60.0);
    }
    EXPECT_TRUE(HintsShown());
}

TEST_F(FrontEndTest, BackOnTheStartScreenAsksToLeave) {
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
        for (const ReaderItem& item : wiring.reader().items) {
            if (item.text == name) {
                EXPECT_TRUE(item.path.empty()) << name;
                EXPECT_EQ(Key(item.key), KeyOutcome::pressed) << name;
                // Until a fixed-rate step has seen the swipe, then the slide.
                for (int frame = 0; frame < 45; ++frame) {
                    RunFrameWithInput(input, scene(), 1.0 / 60.0);
                }
                return;
            }
        }
        ADD_FAILURE() << "no " << name << " in the view";
    };
    EXPECT_EQ(LevelPageInView(scene()), 0);
    press(kNextLevel);
    EXPECT_EQ(LevelPageInView(scene()), 1);
    press(kPreviousLevel);
    EXPECT_EQ(LevelPageInView(scene()), 0);
}

TEST_F(FrontEndTest, TheSystemsBackIsEscapeButNoKeyboard) {
    const auto back = [this] {
        const KeyOutcome outcome = wiring.back(input);
        RunFrameWithInput(input, scene(), 1.0 / 60.0);
        return outcome;
    };
    EXPECT_EQ(back(), KeyOutcome::leave) << "nothing to go back to from the start screen";
    runner().Tap(std::string(paths::kStartButton));
    runner().Wait(1.0);
    ASSERT_TRUE(Shown(std::string(paths::kLevelSelect)));
    EXPECT_EQ(back(), KeyOutcome::pressed);
    runner().Wait(1.0);
    EXPECT_TRUE(Shown(std::string(paths::kStart)));
    runner().Tap(std::string(paths::kStartButton));
    runner().Wait(1.0);
    runner().Tap(paths::LevelButton(0));
    runner().Wait(1.0);
    EXPECT_EQ(back(), KeyOutcome::nothing) << "no way back from a question";
    EXPECT_TRUE(Shown(std::string(paths::kPlay)));
    EXPECT_FALSE(HintsShown()) << "a back button is no keyboard";
}

// A wrong answer and a time-out buzz the device once, for 80 ms, unless the sound is off; a right
// answer never does.
class HapticsTest : public fixtures::GameTest {
protected:
    struct CountingHaptics final : Haptics {
        void Buzz(int milliseconds) override { buzzes.push_back(milliseconds); }
        std::vector<int> buzzes;
    };
    void SetUp() override {
        Launch();
        wiring = WireFrontEnd(*session, sound, haptics);
        runner().Wait(1.0);
    }

    SilentSoundPlayer sound;
    CountingHaptics haptics;
    FrontEndWiring wiring;
};

TEST_F(HapticsTest, AWrongAnswerAndATimeOutBuzzOnceAndOnlyWithTheSoundOn) {
    struct Case {
        const char* what;
        float volume;
        int rights;
        bool timeOut;
        std::vector<int> buzzes;
    };
    const Case cases[] = {
        {"right answers", 1.0f, 2, false, {}},
        {"a wrong answer", 1.0f, 1, false, {80}},
        {"a time-out", 1.0f, 1, true, {80}},
        {"a wrong answer, the sound off", 0.0f, 1, false, {}},
        {"a time-out, the sound just below on", 0.89f, 1, true, {}},
    };
    for (const Case& c : cases) {
        audio.SetMasterVolume(c.volume);
        haptics.buzzes.clear();
        StartGame();
        runner().Wait(0.3);
        AnswerRight(c.rights);
        if (c.rights == 2) {
            EXPECT_EQ(haptics.buzzes, c.buzzes) << c.what;
        }
        if (c.timeOut) {
            runner().Wait(5.5);
        } else {
            TapWrong();
        }
        runner().Wait(fixtures::kEndSeconds + 0.1);
        ASSERT_TRUE(Shown(std::string(paths::kEnd))) << c.what;
        if (c.rights != 2) {
            EXPECT_EQ(haptics.buzzes, c.buzzes) << c.what;
        }
        runner().Tap(std::string(paths::kHomeButton));
        runner().Wait(1.0);
    }
}

}  // namespace
}  // namespace snapsum

// A front end's sound output may sleep while it is quiet, but not while a question is timed:
// its last seconds tick and its time-out sounds with no press before them. The player is told
// to keep awake as a timed question starts and told it may sleep as its timing ends, before the
// time-out's sound; the untimed first question and the screens keep nothing awake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/content/node_paths.h"
#include "app/wiring/front_end.h"
#include "fixtures/game_fixture.h"

namespace snapsum {
namespace {

// The sounds played and what the player was told, in order.
struct Told final : SoundPlayer {
    void Play(SoundEffect effect) override {
        const char* names[] = {"tap", "right", "wrong", "tick"};
        said.emplace_back(names[static_cast<int>(effect)]);
    }
    void KeepAwake(bool awake) override { said.emplace_back(awake ? "awake" : "may sleep"); }
    std::vector<std::string> said;
};

class KeepAwakeTest : public fixtures::GameTest {
protected:
    void SetUp() override {
        Launch();
        wiring = WireFrontEnd(*session, sound, haptics);
        runner().Wait(1.0);
    }
    // What was told while `play` ran.
    template <class F>
    std::vector<std::string> While(F play) {
        sound.said.clear();
        play();
        return sound.said;
    }

    Told sound;
    NoHaptics haptics;
    FrontEndWiring wiring;
};

TEST_F(KeepAwakeTest, AwakeWhileAQuestionIsTimed) {
    using Said = std::vector<std::string>;
    const double next = fixtures::kNextQuestionSeconds + 0.1;
    EXPECT_EQ(While([&] {
                  StartGame();
                  runner().Wait(3.0);
              }),
              Said{})
        << "the untimed first question";
    EXPECT_EQ(While([&] {
                  TapRight();
                  runner().Wait(next);
              }),
              (Said{"tap", "right", "awake"}))
        << "the second question is timed";
    EXPECT_EQ(While([&] {
                  TapRight();
                  runner().Wait(next);
              }),
              (Said{"tap", "right", "may sleep", "awake"}))
        << "answered, and the next one timed";
    EXPECT_EQ(While([&] { runner().Wait(5.5); }),
              (Said{"tick", "tick", "tick", "may sleep", "wrong"}))
        << "it runs out";
    EXPECT_EQ(While([&] { runner().Wait(3.0); }), Said{}) << "the end screen";
}

}  // namespace
}  // namespace snapsum

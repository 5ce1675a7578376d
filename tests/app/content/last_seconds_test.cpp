// The time is heard: a soft tick at each of the last three whole seconds of a timed question
// (while the sound is on) and "3 seconds" said once by the live region, in a 5 s question and in
// one of 15 s with more time; nothing at the other seconds, nothing on the untimed first question.
#include "app/content/last_seconds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/content/node_paths.h"
#include "app/wiring/front_end.h"
#include "fixtures/game_fixture.h"

namespace snapsum {
namespace {

using fixtures::The;

// Each tick played, with the time left as it played.
struct TickRecorder final : SoundPlayer {
    void Play(SoundEffect effect) override {
        if (effect == SoundEffect::tick) {
            const TimeCountScript* timer = TimeCountScript::Instance();
            ticks.push_back(timer != nullptr ? timer->timeLeft() : -100.0f);
        }
    }
    std::vector<float> ticks;
};

class LastSecondsTest : public fixtures::GameTest {
protected:
    void Start(bool moreTime) {
        SessionOptions options;
        options.moreTime = moreTime;
        Launch(options);
        wiring = WireFrontEnd(*session, sound, haptics);
        runner().Wait(1.0);
    }
    // What is announced while `play` runs.
    std::vector<std::string> Heard(const std::function<void()>& play) {
        const Announcer& announcer = session->announcer();
        const std::uint64_t before = announcer.count();
        play();
        const std::uint64_t fresh = announcer.count() - before;
        EXPECT_LE(fresh, announcer.recent().size()) << "more than the announcer keeps";
        std::vector<std::string> heard;
        for (auto it = announcer.recent().end() - static_cast<std::ptrdiff_t>(fresh);
             it != announcer.recent().end(); ++it) {
            // "Time is up, it was 4" is "Time is up"
            heard.push_back(it->text.substr(0, it->text.find(',')));
        }
        return heard;
    }

    TickRecorder sound;
    NoHaptics haptics;
    FrontEndWiring wiring;
};

struct Case {
    const char* what;
    bool moreTime;
    float volume;
    int rights;  // answered before the question listened to: 0 is the untimed first one
    // Seconds into the question at which it is answered right, or none: it runs out.
    float answerAt;
    int ticks;                       // at 3, 2 and 1 whole seconds left, the first `ticks`
    std::vector<std::string> heard;  // after the question's own announcement, up to the comma
};

TEST_F(LastSecondsTest, ATickAtEachOfTheLastThreeSecondsAndTheFirstSaidOnce) {
    constexpr float kRunsOut = -1.0f;
    const Case cases[] = {
        {"a 5 s question that runs out", false, 1.0f, 1, kRunsOut, 3, {"3 seconds", "Time is up"}},
        {"with more time, 15 s", true, 1.0f, 1, kRunsOut, 3, {"3 seconds", "Time is up"}},
        {"the sound off", false, 0.0f, 2, kRunsOut, 0, {"3 seconds", "Time is up"}},
        {"the sound just below on", false, 0.89f, 1, kRunsOut, 0, {"3 seconds", "Time is up"}},
        {"answered with 2.5 s left", false, 1.0f, 1, 2.5f, 1, {"3 seconds", "Right"}},
        {"answered with 4 s left", false, 1.0f, 1, 1.0f, 0, {"Right"}},
        {"with more time, answered with 4 s left", true, 1.0f, 1, 11.0f, 0, {"Right"}},
        {"the untimed first question", false, 1.0f, 0, kRunsOut, 0, {}},
        {"the untimed first question with more time", true, 1.0f, 0, kRunsOut, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.moreTime);
        audio.SetMasterVolume(c.volume);
        StartGame();
        runner().Frame();
        AnswerRight(c.rights);
        sound.ticks.clear();
        const float full = c.moreTime ? 15.0f : 5.0f;
        ASSERT_EQ(The<TimeCountScript>().timeLeft(), full);
        const std::vector<std::string> heard = Heard([&] {
            if (c.answerAt >= 0.0f) {
                runner().Wait(c.answerAt);
                TapRight();
                runner().Wait(0.1);  // the next question comes in later
            } else {
                runner().Wait(full + 0.1);
            }
        });
        EXPECT_EQ(heard, c.heard);
        ASSERT_EQ(sound.ticks.size(), static_cast<std::size_t>(c.ticks));
        for (std::size_t i = 0; i < sound.ticks.size(); ++i) {
            // As the time left comes down to 3, 2 and 1 s: in the frame that reaches it.
            const float second = static_cast<float>(kLastSeconds) - static_cast<float>(i);
            EXPECT_LE(sound.ticks[i], second) << "tick " << i;
            EXPECT_GT(sound.ticks[i], second - 1.5f / 60.0f) << "tick " << i;
        }
    }
}

}  // namespace
}  // namespace snapsum

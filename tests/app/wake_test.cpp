// A window that sleeps while only timed work is pending (the ads' retries) and is woken by a
// press: the time it slept must count before the press, not after it. The window's own loop is
// played here on a fake clock and a list of pointer events: it asks the pacer what to wait for,
// sleeps until the due time, the next display frame or the next event, and hands the wake to the
// pacer with the input mapper, as platform/sdl/desktop.cpp does.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <string>

#include "fixtures/game_fixture.h"
#include "scene/input_mapper.h"
#include "scene/pacer.h"

namespace snapsum {
namespace {

using fixtures::The;

constexpr double kDisplayFrame = 1.0 / 60.0;

class WakeTest : public fixtures::GameTest {
protected:
    void SetUp() override {
        SessionOptions options;
        options.seed = 5;
        // No ad ever fills: the window sleeps until each retry of the loads.
        options.adNetwork = SessionOptions::AdNetwork{0.5, 0.0};
        Launch(options);
    }

    // The wall clock runs to `until` as the window would live it.
    void RunUntil(double until) {
        for (;;) {
            const Pacer::Wait wait =
                pacer_.Next(scene(), input_.HasPendingWork() || scene().revision() != drawn_);
            double wake = std::numeric_limits<double>::infinity();
            if (wait.kind == Pacer::Wait::Kind::frame) {
                wake = lastFrame_ + kDisplayFrame;
            } else if (wait.kind == Pacer::Wait::Kind::due) {
                wake = lastFrame_ + wait.seconds;
            }
            const bool byInput = !events_.empty() && events_.front().first <= wake;
            if (byInput) {
                wake = std::max(events_.front().first, now_);
            }
            if (wake > until) {
                now_ = until;
                return;
            }
            // The wait's events, and any others queued by then.
            while (!events_.empty() && events_.front().first <= wake) {
                input_.Feed(events_.front().second);
                events_.pop_front();
            }
            now_ = wake;
            pacer_.Wake(scene(), input_, now_ - lastFrame_, byInput);
            lastFrame_ = now_;
            drawn_ = scene().revision();
            ++frames_;
        }
    }
    // A mouse click at the middle of the node: down now, up `holdSeconds` later.
    void Click(const std::string& path, double holdSeconds) {
        const Rect rect = At(path).CanvasRect();
        const Vec2 middle = rect.min + rect.size * 0.5f;
        events_.push_back({now_, {PointerInput::Action::down, PointerDevice::mouse, 0, middle}});
        events_.push_back(
            {now_ + holdSeconds, {PointerInput::Action::up, PointerDevice::mouse, 0, middle}});
    }
    void Idle(double seconds) { RunUntil(now_ + seconds); }
    // The start screen, then the level select's medium page, settled and left alone.
    void ToLevelSelect() {
        Idle(1.0);
        Click(std::string(paths::kStartButton), 0.06);
        Idle(1.5);
        ASSERT_TRUE(Shown(std::string(paths::kLevelSelect)));
    }
    void ToFirstQuestion() {
        ToLevelSelect();
        Click(paths::LevelButton(1), 0.06);
        Idle(1.5);
        ASSERT_TRUE(Shown(std::string(paths::kPlay)));
        ASSERT_FALSE(The<TimeCountScript>().m_canCountTime) << "the first question is untimed";
    }

    InputMapper input_;
    Pacer pacer_{kDisplayFrame};
    std::deque<std::pair<double, PointerInput>> events_;
    double now_ = 0.0;
    double lastFrame_ = 0.0;
    std::uint64_t drawn_ = 0;
    int frames_ = 0;
};

TEST_F(WakeTest, TheWindowSleepsWhileOnlyTheAdsRetryAreDue) {
    ToLevelSelect();
    const int before = frames_;
    Idle(30.0);
    // A frame at each retry of the two loads (every 10 s), and a few as each comes due.
    EXPECT_LT(frames_ - before, 40);
}

TEST_F(WakeTest, AnAnswerAfterALongIdleLeavesTheNextQuestionItsFullTime) {
    ToFirstQuestion();
    Idle(6.0);
    Click(paths::Answer(std::stoi(Right())), 0.06);
    Idle(1.0);
    ASSERT_TRUE(Shown(std::string(paths::kPlay))) << "the game ended";
    ASSERT_EQ(The<ScoreMng>().m_nowScore, 1);
    ASSERT_TRUE(The<TimeCountScript>().m_canCountTime);
    // The click lands at the release, 0.06 s after the press; 0.65 s later the next question
    // starts its 5 s, so 0.29 s of them have passed, give or take a display frame.
    EXPECT_NEAR(The<TimeCountScript>().timeLeft(), 5.0 - (1.0 - 0.06 - 0.65), 2 * kDisplayFrame);
}

class LevelPressAfterIdleTest : public WakeTest, public ::testing::WithParamInterface<double> {};

TEST_P(LevelPressAfterIdleTest, AShortPressStartsTheLevel) {
    ToLevelSelect();
    Idle(GetParam());
    Click(paths::LevelButton(1), 0.06);
    Idle(1.5);
    EXPECT_TRUE(Shown(std::string(paths::kPlay))) << "a 60 ms press after idle read as held";
}

INSTANTIATE_TEST_SUITE_P(Idle, LevelPressAfterIdleTest, ::testing::Values(0.0, 1.0, 2.0, 9.5));

}  // namespace
}  // namespace snapsum

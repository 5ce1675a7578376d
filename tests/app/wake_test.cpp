// A window that sleeps while only timed work is pending (the ads' retries) and is woken by a
// press: the time it slept must count before the press, not after it. The front ends' wake loop
// runs the game here on a fake clock, a list of pointer events and a presenter that only counts:
// the clock sleeps until what the loop says to wait for (the due time, the next display frame) or
// the next event, feeds the loop the events of the wait and wakes it, as the window does.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>
#include <string>

#include "fixtures/game_fixture.h"
#include "scene/input_mapper.h"
#include "scene/wake_loop.h"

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
        loop_ = std::make_unique<WakeLoop>(
            scene(), [this](const WakeLoop::Picture&) { ++presents_; }, kDisplayFrame);
        wait_ = loop_->Next();
    }

    // The wall clock runs to `until` as the window would live it.
    void RunUntil(double until) {
        for (;;) {
            double wake = std::numeric_limits<double>::infinity();
            if (wait_.kind == WakeLoop::Kind::frame) {
                wake = lastFrame_ + kDisplayFrame;
            } else if (wait_.kind == WakeLoop::Kind::due) {
                wake = wait_.at;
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
                loop_->input().Feed(events_.front().second);
                events_.pop_front();
            }
            now_ = wake;
            wait_ = loop_->Wake(now_, byInput);
            lastFrame_ = now_;
            ++wakes_;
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

    std::unique_ptr<WakeLoop> loop_;
    WakeLoop::Wait wait_;
    std::deque<std::pair<double, PointerInput>> events_;
    double now_ = 0.0;
    double lastFrame_ = 0.0;
    int wakes_ = 0;
    int presents_ = 0;
};

TEST_F(WakeTest, TheWindowSleepsWhileOnlyTheAdsRetryAreDue) {
    ToLevelSelect();
    const int before = wakes_;
    Idle(30.0);
    // A wake at each retry of the two loads (every 10 s), and a few as each comes due.
    EXPECT_LT(wakes_ - before, 40);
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

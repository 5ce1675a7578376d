// The per-question countdown: 5 seconds (15 for a game played with more time), shown on the
// countdown bar; when it runs out the question is lost, once.
#pragma once

#include "scene/singleton.h"

namespace snapsum {

class TimeCountScript final : public Singleton<TimeCountScript> {
public:
    std::string_view TypeName() const override { return "TimeCountScript"; }

    // The full time of a timed question, and of one in a game played with more time, an assist
    // the player chooses for the session (GameMng::moreTime).
    static constexpr float kQuestionSeconds = 5.0f;
    static constexpr float kMoreTimeSeconds = 15.0f;

    bool m_canCountTime = false;
    float m_timeCount = kQuestionSeconds;

    // Full time again (bar full); neither starts nor stops the countdown.
    void ResetTime(float number);
    float timeLeft() const { return m_time; }

    // The countdown and its bar move on every frame while it runs.
    FrameDue NextFrameDue() const override {
        return m_canCountTime ? FrameDue::Now() : FrameDue::Never();
    }

private:
    // The tick tests what the previous tick left, so it fires on the tick after the crossing.
    void Update(float dt) override;

    float m_time = 0.0f;
};

}  // namespace snapsum

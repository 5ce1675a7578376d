/*
 * Rounds the running timer up to whole seconds and reports each drop into the last few.
 */
#include "app/content/last_seconds.h"

#include <algorithm>
#include <cmath>

#include "game/play/time_count_script.h"

namespace snapsum {

int WholeSecondsLeft() {
    const TimeCountScript* timer = TimeCountScript::Instance();
    if (timer == nullptr || !timer->m_canCountTime) {
        return 0;
    }
    return static_cast<int>(std::ceil(std::max(0.0f, timer->timeLeft())));
}

LastSecondsWatch::Reached LastSecondsWatch::Next() {
    const int now = WholeSecondsLeft();
    Reached reached;
    // From 4 to 3 gives {3, true}, then 2 gives {2, false}; a repeated 3 gives nothing.
    if (now >= 1 && now <= kLastSeconds && now < last_) {
        reached = {now, last_ > kLastSeconds};
    }
    last_ = now;
    return reached;
}

}  // namespace snapsum

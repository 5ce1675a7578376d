// The score of the game in progress and the best score, kept under "Best Score".
#pragma once

#include <cstdint>

#include "scene/singleton.h"

namespace snapsum {

class ScoreMng final : public Singleton<ScoreMng> {
public:
    static constexpr std::string_view kBestScoreKey = "Best Score";

    std::string_view TypeName() const override { return "ScoreMng"; }

    std::int32_t m_bestScore = 0;
    std::int32_t m_nowScore = 0;

    // A right answer: one point more, shown on the play screen.
    void ChangeScore();
    // Game over: a higher score is raised into the store at once, and the best becomes what the
    // store then holds (another copy of the game may have stored more meanwhile). The end
    // screen's "New best!" is shown only when the score beat what the store held, whichever
    // copy stored it.
    void CheckWhenEnd();

private:
    // The start-up step (Init): loads the best score and writes the best-score label.
    void Start() override;
};

}  // namespace snapsum

// The score of the game in progress and the best score, kept under "Best Score"; and the best of
// the games played with more time, kept for the session only.
#pragma once

#include <cstdint>

#include "scene/services.h"
#include "scene/singleton.h"

namespace snapsum {

class ScoreMng final : public Singleton<ScoreMng> {
public:
    static constexpr std::string_view kBestScoreKey = "Best Score";

    std::string_view TypeName() const override { return "ScoreMng"; }

    std::int32_t m_bestScore = 0;
    std::int32_t m_nowScore = 0;
    // The best of this session's games played with more time; never stored.
    std::int32_t bestMoreTime = 0;

    // A right answer: one point more, shown on the play screen.
    void ChangeScore();
    // Game over: a score is raised into the store at once, and the best shown becomes what the
    // store then holds (another copy of the game may have stored more meanwhile), never less.
    // The end screen's "New best!" is shown only when the score beat what the store held,
    // whichever copy stored it. A game played with more time stores nothing and leaves the best
    // as it is: the end screen shows the session's best with more time, marked "More time".
    void CheckWhenEnd();
    // The store's medium has settled a raise after RaiseInt answered for it: when it is the
    // raise of the last game over, the best and "New best!" become what the medium said, on the
    // end screen and the start screen alike. An earlier raise's answer changes nothing: the
    // medium settles raises in order, so the last one's answer holds it too.
    void Settled(const SettledRaise& settled);

private:
    // The start-up step (Init): loads the best score and writes the best-score label.
    void Start() override;
    // The best after a game over, and whether the game beat it, on both screens.
    void ShowBest(std::int32_t best, bool newBest);
    // The end screen's best, "New best!" and "More time".
    static void ShowEnd(std::int32_t best, bool newBest, bool moreTime);

    // The raise of the last game over while its medium has not answered, or 0.
    std::uint64_t settling_ = 0;
};

}  // namespace snapsum

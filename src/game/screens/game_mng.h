// Game-wide state (level, lose flag, colour mode) and the switchboard between the screens.
#pragma once

#include "engine/question.h"
#include "scene/singleton.h"

namespace snapsum {

class GameMng final : public Singleton<GameMng> {
public:
    static constexpr std::string_view kModeKey = "Mode";

    std::string_view TypeName() const override { return "GameMng"; }

    bool m_isNightMode = false;
    bool m_lose = false;
    Level m_levelNow = Level::medium;
    // More time, an assist the player chooses for the session and that is never stored: a game
    // started while it is on gives each timed question TimeCountScript::kMoreTimeSeconds, and
    // keeps its best apart from "Best Score" (ScoreMng).
    bool moreTime = false;

    // Whether the game being played, or the last one, was started with more time: switching the
    // assist changes the next game, never one under way.
    bool moreTimeGame() const { return moreTimeGame_; }
    // The full time of each timed question of the game being played.
    float QuestionSeconds() const;

    // Starts a game at m_levelNow: score 0, play screen shown, first (untimed) question.
    void PlayGame();
    // Shows the level-select screen.
    void StartChooseLevel();
    // Shows the end screen, hides the play screen, settles the best score.
    void EndGame();

private:
    // The start-up step: restores the colour mode. 1 or nothing stored is day.
    void Start() override;

    bool moreTimeGame_ = false;
};

}  // namespace snapsum

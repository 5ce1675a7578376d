// The end screen: the finished game's score and the best score, home or play again.
#pragma once

#include "scene/singleton.h"

namespace snapsum {

class Node;
class Text;

class EndCanvasScript final : public Singleton<EndCanvasScript> {
public:
    EndCanvasScript(Text& score, Text& bestScore);
    std::string_view TypeName() const override { return "EndCanvasScript"; }

    Text* m_textBestScore;
    // "New best!", if the scene has one: the score keeper shows it at a game over that beat the
    // stored best and hides it at any other.
    Node* newBest = nullptr;
    // "More time", if the scene has one: shown beside the best after a game played with more
    // time, whose best is the session's with more time.
    Node* moreTime = nullptr;

    void Click_Button_Home();
    void Click_Button_Play();
    // End of the exit animation: hide, rest "On", then home or a new game.
    void EndCanvasEvent();

    bool isHome() const { return m_isHome; }

private:
    // Each time the panel is shown: the finished game's score.
    void OnEnable() override;
    void Leave(bool home);

    Text* m_textScore;
    bool m_isHome = false;
};

}  // namespace snapsum

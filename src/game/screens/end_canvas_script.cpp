/*
 * Shows the finished game's result and carries the player's choice across the exit animation. The
 * buttons only record the choice and turn "On" off; EndCanvasEvent acts on it later.
 */
#include "game/screens/end_canvas_script.h"

#include "engine/question.h"
#include "game/play/score_mng.h"
#include "game/screens/game_mng.h"
#include "game/screens/ui_mng.h"
#include "scene/scene.h"

namespace snapsum {

EndCanvasScript::EndCanvasScript(Text& score, Text& bestScore)
    : m_textBestScore(&bestScore), m_textScore(&score) {
    Publish("EndCanvasEvent", [this] { EndCanvasEvent(); });
}

// The running score still belongs to the finished game here, since PlayGame is what resets it.
void EndCanvasScript::OnEnable() {
    if (const ScoreMng* score = ScoreMng::Instance()) {
        m_textScore->SetText(NumberText(score->m_nowScore));
    }
}

void EndCanvasScript::Leave(bool home) {
    m_isHome = home;
    if (Animator* animator = node().animator()) {
        animator->SetBool(Animator::kOn, false);
    }
}

void EndCanvasScript::Click_Button_Home() {
    Leave(true);
}

void EndCanvasScript::Click_Button_Play() {
    Leave(false);
}

void EndCanvasScript::EndCanvasEvent() {
    node().SetActive(false);
    if (Animator* animator = node().animator()) {
        // Left off, the panel would still be in its exit state when the next game over shows it.
        animator->SetBool(Animator::kOn, true);
    }
    if (m_isHome) {
        if (UIMng* ui = UIMng::Instance(); ui != nullptr && ui->m_Canvas_Start != nullptr) {
            ui->m_Canvas_Start->SetActive(true);
        }
    } else if (GameMng* game = GameMng::Instance()) {
        game->PlayGame();
    }
}

}  // namespace snapsum

/*
 * Counts the right answers of the current game and settles them against the stored best when it
 * ends. CheckWhenEnd reads the running score, so it has to come before PlayGame sets that score
 * back to 0.
 */
#include "game/play/score_mng.h"

#include "engine/question.h"
#include "game/screens/end_canvas_script.h"
#include "game/screens/ui_mng.h"
#include "scene/scene.h"

namespace snapsum {

void ScoreMng::Start() {
    m_bestScore = services().store.GetInt(kBestScoreKey, 0);
    if (UIMng* ui = UIMng::Instance(); ui != nullptr && ui->m_bestScoreText != nullptr) {
        ui->m_bestScoreText->SetText("Best Score : " + NumberText(m_bestScore));
    }
}

void ScoreMng::ChangeScore() {
    // Wraps rather than overflows, though no one answers two billion questions.
    m_nowScore = WrapAdd(m_nowScore, 1);
    if (UIMng* ui = UIMng::Instance(); ui != nullptr && ui->m_textScoreOfPlayScene != nullptr) {
        ui->m_textScoreOfPlayScene->SetText(NumberText(m_nowScore));
    }
}

void ScoreMng::CheckWhenEnd() {
    UIMng* ui = UIMng::Instance();
    bool newBest = false;
    // An equal score is no new best: 7 against 7 leaves the store alone.
    if (m_nowScore > m_bestScore) {
        const RaiseOutcome raised = services().store.RaiseInt(kBestScoreKey, m_nowScore);
        m_bestScore = raised.kept;
        // The store decides, not the comparison above: with 5 loaded at start-up, 9 stored
        // meanwhile and a score of 8, the best becomes 9 and this stays false.
        newBest = raised.rose;
        if (ui != nullptr && ui->m_bestScoreText != nullptr) {
            ui->m_bestScoreText->SetText("Best : " + NumberText(m_bestScore));
        }
    }
    if (EndCanvasScript* end = EndCanvasScript::Instance()) {
        if (end->m_textBestScore != nullptr) {
            end->m_textBestScore->SetText(NumberText(m_bestScore));
        }
        if (end->newBest != nullptr) {
            end->newBest->SetActive(newBest);
        }
    }
    if (ui != nullptr && ui->m_textScoreOfPlayScene != nullptr) {
        ui->m_textScoreOfPlayScene->SetText(NumberText(m_nowScore));
    }
}

}  // namespace snapsum

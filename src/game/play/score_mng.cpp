#include "game/play/score_mng.h"

#include <algorithm>

#include "engine/question.h"
#include "game/screens/end_canvas_script.h"
#include "game/screens/game_mng.h"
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
    settling_ = 0;
    if (const GameMng* game = GameMng::Instance(); game != nullptr && game->moreTimeGame()) {
        bestMoreTime = std::max(bestMoreTime, m_nowScore);
        ShowEnd(bestMoreTime, false, true);
    } else if (m_nowScore > m_bestScore || m_nowScore > 0) {
        // A game that scored asks the store, which may hold more than this copy has seen:
        // another copy's best. A score of nothing never stores a first best of 0.
        const RaiseOutcome raised = services().store.RaiseInt(kBestScoreKey, m_nowScore);
        settling_ = raised.settling;
        ShowBest(raised.kept, raised.rose);
    } else {
        ShowBest(m_bestScore, false);
    }
    if (UIMng* ui = UIMng::Instance(); ui != nullptr && ui->m_textScoreOfPlayScene != nullptr) {
        ui->m_textScoreOfPlayScene->SetText(NumberText(m_nowScore));
    }
}

void ScoreMng::Settled(const SettledRaise& settled) {
    if (settled.raise == 0 || settled.raise != settling_) {
        return;
    }
    settling_ = 0;
    ShowBest(settled.outcome.kept, settled.outcome.rose);
}

void ScoreMng::ShowBest(std::int32_t best, bool newBest) {
    // The start screen's label changes only with the best: a game below it leaves it as it was.
    if (best != m_bestScore || newBest) {
        if (UIMng* ui = UIMng::Instance(); ui != nullptr && ui->m_bestScoreText != nullptr) {
            ui->m_bestScoreText->SetText("Best : " + NumberText(best));
        }
    }
    m_bestScore = best;
    ShowEnd(m_bestScore, newBest, false);
}

void ScoreMng::ShowEnd(std::int32_t best, bool newBest, bool moreTime) {
    if (EndCanvasScript* end = EndCanvasScript::Instance()) {
        if (end->m_textBestScore != nullptr) {
            end->m_textBestScore->SetText(NumberText(best));
        }
        if (end->newBest != nullptr) {
            end->newBest->SetActive(newBest);
        }
        if (end->moreTime != nullptr) {
            end->moreTime->SetActive(moreTime);
        }
    }
}

}  // namespace snapsum

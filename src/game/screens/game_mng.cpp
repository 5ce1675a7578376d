/*
 * Switches the screen panels held by UIMng on and off and resets the state of each new game. The
 * level-select screen's exit step calls PlayGame, and EndGame later hands the result to ScoreMng.
 * A missing panel or manager is skipped, not treated as an error.
 */
#include "game/screens/game_mng.h"

#include "game/play/question_and_answer_script.h"
#include "game/play/score_mng.h"
#include "game/play/time_count_script.h"
#include "game/screens/ui_mng.h"
#include "scene/scene.h"

namespace snapsum {

void GameMng::Start() {
    // Any stored value but 1 is night, 0 and 2 alike.
    m_isNightMode = services().store.GetInt(kModeKey, 1) != 1;
}

float GameMng::QuestionSeconds() const {
    return moreTimeGame_ ? TimeCountScript::kMoreTimeSeconds : TimeCountScript::kQuestionSeconds;
}

void GameMng::PlayGame() {
    UIMng* ui = UIMng::Instance();
    m_lose = false;
    moreTimeGame_ = moreTime;
    if (ScoreMng* score = ScoreMng::Instance()) {
        score->m_nowScore = 0;
    }
    // The lose flag, time choice and score are already reset by now, so without a play panel only
    // the first question is left out.
    if (ui == nullptr || ui->m_Canvas_Question == nullptr) {
        return;
    }
    if (ui->m_textScoreOfPlayScene != nullptr) {
        ui->m_textScoreOfPlayScene->SetText("0");
    }
    ui->m_Canvas_Question->SetActive(true);
    if (auto* play = ui->m_Canvas_Question->GetComponent<QuestionAndAnswerScript>()) {
        play->CreateNewQuestion();
    }
}

void GameMng::StartChooseLevel() {
    if (UIMng* ui = UIMng::Instance(); ui != nullptr && ui->m_Canvas_SelectLevel != nullptr) {
        ui->m_Canvas_SelectLevel->SetActive(true);
    }
}

void GameMng::EndGame() {
    UIMng* ui = UIMng::Instance();
    if (ui != nullptr && ui->m_Canvas_EndGame != nullptr) {
        // First: the end screen registers and writes the score as it is shown, before the best
        // score is settled through it.
        ui->m_Canvas_EndGame->SetActive(true);
    }
    if (ui != nullptr && ui->m_Canvas_Question != nullptr) {
        ui->m_Canvas_Question->SetActive(false);
    }
    // Not tied to the panels above: this runs even when either is missing.
    if (ScoreMng* score = ScoreMng::Instance()) {
        score->CheckWhenEnd();
    }
}

}  // namespace snapsum

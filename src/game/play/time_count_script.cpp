/*
 * Takes frame time off the current question's allowance, mirrors the share left on the slider and
 * hands a time-out to the play controller.
 */
#include "game/play/time_count_script.h"

#include "game/play/question_and_answer_script.h"
#include "game/screens/ui_mng.h"
#include "scene/scene.h"

namespace snapsum {

namespace {

void ShowFraction(float fraction) {
    if (UIMng* ui = UIMng::Instance(); ui != nullptr && ui->m_SliderTime != nullptr) {
        ui->m_SliderTime->SetValue(fraction);
    }
}

}  // namespace

void TimeCountScript::ResetTime(float number) {
    m_timeCount = number;
    m_time = number;
    ShowFraction(m_time / m_timeCount);
}

void TimeCountScript::Update(float dt) {
    if (!m_canCountTime) {
        return;
    }
    // With 0.01 s left, a frame of 0.03 s leaves -0.02 and returns; the next tick finds it
    // negative and ends the question.
    if (m_time >= 0.0f) {
        m_time -= dt;
        ShowFraction(m_time / m_timeCount);
        return;
    }
    services().log.Info("thua");
    if (QuestionAndAnswerScript* play = QuestionAndAnswerScript::Instance()) {
        play->HideAnswerAndQuestion();
    } else {
        m_canCountTime = false;  // nothing to end: do not report the time-out every frame
    }
}

}  // namespace snapsum

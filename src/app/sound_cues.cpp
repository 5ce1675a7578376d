/*
 * Plays sounds by comparing the score and the time panel at each update with what the last one
 * saw.
 */
#include "app/sound_cues.h"

#include "platform/scene.h"
#include "play/score_mng.h"

namespace snapsum {

void SoundCues::Update(float /*dt*/) {
    if (const ScoreMng* score = ScoreMng::Instance()) {
        if (score->m_nowScore > lastScore_) {
            player_.Play(SoundEffect::right);
        }
        lastScore_ = score->m_nowScore;
    }
    const Node* panel = scene().Find("Play/TimeAndScore");
    const bool on = panel != nullptr && panel->activeInHierarchy() &&
                    panel->animator() != nullptr && panel->animator()->on();
    // The panel must still be active, so one that vanishes along with its screen makes no wrong
    // sound.
    if (panelWasOn_ && !on && panel != nullptr && panel->activeInHierarchy()) {
        player_.Play(SoundEffect::wrong);
    }
    panelWasOn_ = on;
}

}  // namespace snapsum

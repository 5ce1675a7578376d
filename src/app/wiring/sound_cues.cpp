/*
 * Compares the score, the panel and the countdown with what was kept from the frame before, and
 * plays a sound on the change rather than on the state.
 */
#include "app/wiring/sound_cues.h"

#include "app/content/node_paths.h"
#include "game/play/score_mng.h"
#include "game/screens/start_canvas_script.h"
#include "scene/scene.h"

namespace snapsum {

void SoundCues::Start() {
    panel_ = scene().Find(paths::kTimeAndScore);
}

void SoundCues::Update(float /*dt*/) {
    if (const ScoreMng* score = ScoreMng::Instance()) {
        if (score->m_nowScore > lastScore_) {
            player_.Play(SoundEffect::right);
        }
        lastScore_ = score->m_nowScore;
    }
    const bool shown = panel_ != nullptr && panel_->activeInHierarchy();
    const bool on = shown && panel_->animator() != nullptr && panel_->animator()->on();
    // A panel hidden while its animator was on gives no cue: `shown` is false, and panelWasOn_ is
    // cleared below.
    if (panelWasOn_ && !on && shown) {
        player_.Play(SoundEffect::wrong);
        if (SoundOn()) {
            haptics_.Buzz(kWrongBuzzMs);
        }
    }
    panelWasOn_ = on;
    // Next() stands first so that it runs every frame, even with the sound off.
    if (lastSeconds_.Next().seconds > 0 && SoundOn()) {
        player_.Play(SoundEffect::tick);
    }
    if (const bool timed = WholeSecondsLeft() > 0; timed != timed_) {
        timed_ = timed;
        player_.KeepAwake(timed);
    }
}

bool SoundCues::SoundOn() const {
    return services().audio.MasterVolume() >= StartCanvasScript::kSoundOnFrom;
}

}  // namespace snapsum

// The sound effects, cued by watching the game rather than by the game's own code: a right answer
// when the score rises, a wrong answer or time-out when the time-and-score panel is played out,
// and a soft tick at each of the last seconds of a timed question (app/content/last_seconds.h)
// while the sound is on. A wrong answer or time-out also vibrates the device for kWrongBuzzMs,
// unless the sound is off. (Taps are cued by the scene's press listener.) While a question is timed
// the player is told to keep its output awake: those sounds come without a press.
#pragma once

#include "app/content/last_seconds.h"
#include "scene/component.h"
#include "scene/node.h"
#include "scene/sound.h"

namespace snapsum {

class SoundCues final : public Component {
public:
    static constexpr int kWrongBuzzMs = 80;

    SoundCues(SoundPlayer& player, Haptics& haptics) : player_(player), haptics_(haptics) {}
    std::string_view TypeName() const override { return "SoundCues"; }

private:
    void Start() override;
    void Update(float dt) override;
    bool SoundOn() const;

    SoundPlayer& player_;
    Haptics& haptics_;
    const Node* panel_ = nullptr;  // the time-and-score panel
    int lastScore_ = 0;
    bool panelWasOn_ = false;
    bool timed_ = false;  // as the player was last told
    LastSecondsWatch lastSeconds_;
};

}  // namespace snapsum

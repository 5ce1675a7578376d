/*
 * Plays by queueing a press and a release on one button at a time, looked up afresh at each beat,
 * which the component times by the scene's clock and the ad closer by counting its own calls.
 */
#include "app/scripted/demo_player.h"

#include <string>
#include <vector>

#include "app/content/node_paths.h"
#include "game/play/question_and_answer_script.h"
#include "scene/key_target.h"
#include "scene/scene.h"

namespace snapsum {

void DemoPlayer::Start() {
    nextPress_ = scene().clock() + kBeatSeconds;
}

void DemoPlayer::Update(float /*dt*/) {
    if (scene().clock() + kClockSlack < nextPress_) {
        return;
    }
    // Set before the search, so a beat that finds no button also waits 0.9 seconds before the next
    // look.
    nextPress_ = scene().clock() + kBeatSeconds;
    if (const Node* button = NextButton()) {
        scene().QueuePointer({PointerEvent::Kind::press, 0, {}, button->path()});
        scene().QueuePointer({PointerEvent::Kind::release, 0, {}, button->path()});
    }
}

const Node* DemoPlayer::NextButton() const {
    std::vector<std::string> wanted{std::string(paths::kInterstitialClose)};
    // The right answer's button, by its number.
    if (const QuestionAndAnswerScript* play = QuestionAndAnswerScript::Instance()) {
        const std::string& right = play->nowAnswer();
        // Only a single character from 0 to 3 names a button: "2" adds paths::Answer(2), an empty
        // or longer text adds none.
        if (right.size() == 1 && right[0] >= '0' && right[0] <= '3') {
            wanted.push_back(paths::Answer(right[0] - '0'));
        }
    }
    for (const std::string_view path : {paths::kStartButton, paths::kPlayAgainButton}) {
        wanted.emplace_back(path);
    }
    for (int i = 0; i < 3; ++i) {
        wanted.push_back(paths::LevelButton(i));
    }
    return KeyTarget(scene(), wanted);
}

void DemoCloseAd(Scene& scene, int& frames) {
    constexpr int kBeatFrames = 54;  // a beat at 60 frames a second
    if (!scene.Covered()) {
        frames = 0;
        return;
    }
    if (++frames < kBeatFrames) {
        return;
    }
    // Counting starts over, so an ad still up after the 54th covered frame is pressed again at the
    // 108th.
    frames = 0;
    if (const Node* close = KeyTarget(scene, {std::string(paths::kInterstitialClose)})) {
        scene.QueuePointer({PointerEvent::Kind::press, 0, {}, close->path()});
        scene.QueuePointer({PointerEvent::Kind::release, 0, {}, close->path()});
    }
}

}  // namespace snapsum

/*
 * Gives each keyboard command an ordered list of button paths, without looking at the scene. A
 * list can name buttons of several screens, so whoever presses has to check which of them is up.
 * The other two functions do consult the scene, and both allow for nodes that are missing.
 */
#include "app/keys.h"

#include "app/node_paths.h"

namespace snapsum {

std::vector<std::string> KeyPaths(KeyCommand command) {
    const auto path = [](std::string_view p) { return std::string(p); };
    switch (command) {
        case KeyCommand::answer1:
            return {paths::Answer(0)};
        case KeyCommand::answer2:
            return {paths::Answer(1)};
        case KeyCommand::answer3:
            return {paths::Answer(2)};
        case KeyCommand::answer4:
            return {paths::Answer(3)};
        case KeyCommand::forward:
            // A shown interstitial is closed first. Only one screen is up at a time; of the
            // level pages, the one in view.
            return {path(paths::kInterstitialClose), path(paths::kStartButton),
                    path(paths::kPlayAgainButton),   paths::LevelButton(0),
                    paths::LevelButton(1),           paths::LevelButton(2)};
        case KeyCommand::back:
            return {path(paths::kInterstitialClose), path(paths::kBackButton),
                    path(paths::kHomeButton)};
        case KeyCommand::mode:
            return {path(paths::kModeButton)};
        case KeyCommand::sound:
            return {path(paths::kSoundButton)};
    }
    // No case matched, so there is nothing to press.
    return {};
}

bool AtHome(const Scene& scene) {
    const Node* start = scene.Find(paths::kStart);
    // The node can exist while its screen is hidden, so it has to be active through all its
    // parents.
    return start != nullptr && start->activeInHierarchy() && !scene.Covered();
}

void ShowKeyHints(Scene& scene) {
    for (int i = 0; i < 4; ++i) {
        // A missing hint is skipped and the rest still show.
        if (Node* hint = scene.Find(paths::AnswerKey(i))) {
            hint->SetActive(true);
        }
    }
}

}  // namespace snapsum

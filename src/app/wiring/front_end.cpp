/*
 * Adds the sound and key-hint components to the managers node and returns closures that work on
 * the session. Those closures and the press listener hold references, so none may be called once
 * the session or sound player is gone.
 */
#include "app/wiring/front_end.h"

#include "app/content/keys.h"
#include "app/content/node_paths.h"
#include "app/content/pictures.h"
#include "app/reader/accessible.h"
#include "app/wiring/key_hints.h"
#include "app/wiring/sound_cues.h"

namespace snapsum {

FrontEndWiring WireFrontEnd(GameSession& session, SoundPlayer& sound, Haptics& haptics) {
    Scene& scene = session.scene();
    // The scene must already be built, as the managers node is used straight away.
    scene.Find(paths::kManagers)->AddComponent<SoundCues>(sound, haptics);
    scene.SetPressListener([&sound](const Node&) { sound.Play(SoundEffect::tap); });
    KeyHints& hints = scene.Find(paths::kManagers)->AddComponent<KeyHints>();
    KeyHandler keys = [&scene, &hints](std::string_view key, InputMapper& input) {
        const KeyOutcome outcome = PressKey(scene, input, key);
        // Any other outcome leaves the hints as they were.
        if (outcome == KeyOutcome::pressed || outcome == KeyOutcome::leave) {
            hints.KeyUsed();
        }
        return outcome;
    };
    auto back = [&scene](InputMapper& input) { return PressKey(scene, input, "Escape"); };
    auto reader = [&session] { return AccessibleView(session.scene(), session.announcer()); };
    return {GamePictures(), std::move(keys), std::move(reader), std::move(back)};
}

}  // namespace snapsum

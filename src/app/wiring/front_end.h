// What every front end hooks into the game it runs, and the one way it is done: the sound cues
// and the tap of every press on its sound player, the buzz of a wrong answer on its device's
// vibrator (a silent one where it has none), the pictures its painter draws, the game's keys (the
// key table; the keys' hints on the answers from a key that does something to the next touch of
// a finger, app/wiring/key_hints.h) and the system's back, and what a screen reader is shown of it,
// for a front end with an accessibility layer. A front end adds only what is its own: the window or
// page, events, painter, audio, store and links.
#pragma once

#include <functional>

#include "app/session/game_session.h"
#include "draw/scene_drawer.h"
#include "scene/input_mapper.h"
#include "scene/key_target.h"
#include "scene/reader_view.h"
#include "scene/sound.h"

namespace snapsum {

struct FrontEndWiring {
    PictureLibrary pictures;
    KeyHandler keys;
    // The view of the game for a screen reader, as it is now (app/reader/accessible.h).
    std::function<ReaderView()> reader;
    // The system's back (a browser's or a phone's back button): what Escape does, without
    // counting as a keyboard in use.
    std::function<KeyOutcome(InputMapper& input)> back;
};

// Wires `session`'s scene to `sound` and `haptics`, which must outlive it, and gives what the
// front end's loop takes from the game.
FrontEndWiring WireFrontEnd(GameSession& session, SoundPlayer& sound, Haptics& haptics);

}  // namespace snapsum

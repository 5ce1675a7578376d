// The web page's frame loop: the wake loop (scene/wake_loop.h) woken on the browser's next
// animation frame only when it asks for one (a timer for a time on the scene's clock), the
// touches and mouse on the canvas and on the accessibility layer over it, and the page's keys
// (Emscripten's HTML5 callbacks) as the scene's input, the canvas drawn at the device's pixel
// ratio, the accessibility layer kept in step after the frames that ran, and nothing while the
// page is hidden.
#pragma once

#include <cstdint>
#include <functional>

#include "draw/scene_drawer.h"
#include "scene/input_mapper.h"
#include "scene/key_target.h"
#include "scene/reader_view.h"
#include "scene/scene.h"

namespace snapsum {

struct PageHooks {
    PictureLibrary pictures;
    KeyHandler keys;  // what a key press does, by its KeyboardEvent.key
    std::function<KeyOutcome(InputMapper& input)> back;  // what the browser's back does
    // What the page's accessibility layer shows (the DOM beside the canvas), asked after frames.
    std::function<ReaderView()> reader;
};

// Runs `scene` (launching it if it is not yet) in the page's canvas, of this many pixels, and
// returns at once: the browser calls back with its frames, timers and events, for the life of
// the page. `scene` and the hooks' targets must live as long.
void RunInPage(Scene& scene, PageHooks hooks, float widthPixels, float heightPixels);

// Something outside the page's events changed the scene (a setting of the browser's): the page
// plans its frames again, drawing what changed.
void WakePage();

// The browser's back (its button, a phone's back gesture): the game's back through the page's
// input, as the hooks' `back` says; unbound without a running page.
KeyOutcome PageBack();

}  // namespace snapsum

// The web page's game: wires the browser's services into a session, runs it in the page's
// canvas and gives its state. The page (page.js) reads the stored values and loads the fonts
// first, then calls snapsum_start.
#include <emscripten.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/content/build_settings.h"
#include "app/scripted/page_script.h"
#include "app/scripted/session_flags.h"
#include "app/scripted/state_json.h"
#include "app/session/game_session.h"
#include "app/wiring/front_end.h"
#include "platform/web/page_loop.h"
#include "platform/web/web_services.h"

namespace snapsum {
namespace {

// The one game of the page, and the services it is handed.
struct Page {
    ConsoleDiagnostics diagnostics;
    ConsoleLog log;
    IndexedDbStore store;
    std::unique_ptr<WebAudio> audio;
    WebHaptics haptics;
    std::unique_ptr<WebUrlOpener> urls;
    std::unique_ptr<GameSession> game;
    std::string state;  // the last state asked for
};

Page& ThePage() {
    static Page page;
    return page;
}

// The session the page's flags ask for (a bad flag is reported and left out); without --seed
// or --draws-text, a seed from the browser's random source, reported.
SessionOptions PageSession(const char* args, Diagnostics& diagnostics) {
    SessionFlags flags;
    SessionOptions session;
    std::string error = ReadPageFlags(args != nullptr ? args : "", flags);
    if (error.empty()) {
        error = ReadSessionFlags(flags, session);
    }
    if (!error.empty()) {
        diagnostics.Report(error + "; playing without the page's flags");
        session = SessionOptions{};
        ReadSessionFlags(SessionFlags{}, session);
    }
    if (const auto seed = SeedFromSystemUnlessGiven(session)) {
        diagnostics.Report("questions dealt with --seed " + std::to_string(*seed));
    }
    return session;
}

}  // namespace
}  // namespace snapsum

using snapsum::ThePage;

extern "C" {

// A value the page read from IndexedDB, before snapsum_start: the key's `keySize` UTF-8 bytes,
// the value's JavaScript type (typeof) and, for a number, the number. The game decides whether
// it reads it.
EMSCRIPTEN_KEEPALIVE void snapsum_store_preload(const char* key, std::size_t keySize,
                                                const char* type, double number) {
    ThePage().store.Preload(std::string_view(key, keySize),
                            snapsum::PageStoredValue(type != nullptr ? type : "", number));
}

// Another page of the game raised the value under the key's `keySize` UTF-8 bytes, told as
// snapsum_store_preload is.
EMSCRIPTEN_KEEPALIVE void snapsum_store_heard(const char* key, std::size_t keySize,
                                              const char* type, double number) {
    ThePage().store.Heard(std::string_view(key, keySize),
                          snapsum::PageStoredValue(type != nullptr ? type : "", number));
}

// The transaction of a raise is done: it found `value` under its key, when `found` is not 0.
// The game hears its answer in the next frame.
EMSCRIPTEN_KEEPALIVE void snapsum_store_settled(double raise, int found, double value) {
    std::optional<std::int32_t> held;
    if (found != 0) {
        std::string problem;
        held = snapsum::ReadStoredInt(snapsum::StoredValue::Floating(value), problem);
    }
    ThePage().store.Settle(static_cast<std::uint64_t>(raise), held);
    snapsum::WakePage();
}

// The transaction of a raise failed: what the game was told stands.
EMSCRIPTEN_KEEPALIVE void snapsum_store_unsettled(double raise) {
    ThePage().store.Unsettled(static_cast<std::uint64_t>(raise));
}

// Builds the game and runs it in the canvas of this many pixels. `args` are the page's flags
// (from its address), as the page's scripts take them.
EMSCRIPTEN_KEEPALIVE void snapsum_start(const char* args, float width, float height) {
    using namespace snapsum;
    snapsum::Page& page = ThePage();
    if (page.game) {
        return;
    }
    const SessionOptions session = PageSession(args, page.diagnostics);
    page.audio = std::make_unique<WebAudio>(page.diagnostics);
    page.urls = std::make_unique<WebUrlOpener>(page.diagnostics, settings::kStoreWebUrl);
    page.game = GameSession::Create(
        session, {page.store, *page.audio, *page.urls, page.log, page.diagnostics});
    FrontEndWiring wiring = WireFrontEnd(*page.game, *page.audio, page.haptics);
    PageHooks hooks;
    hooks.pictures = std::move(wiring.pictures);
    hooks.keys = std::move(wiring.keys);
    hooks.reader = std::move(wiring.reader);
    hooks.back = std::move(wiring.back);
    RunInPage(page.game->scene(), std::move(hooks), width, height);
}

// The page's sound, opened once the first frame is drawn (or at the first sound, if sooner).
EMSCRIPTEN_KEEPALIVE void snapsum_audio_open() {
    if (ThePage().audio) {
        ThePage().audio->Open();
    }
}

// The page's timer for the sound's quiet ran out (snapsum_js_audio_sleep_in).
EMSCRIPTEN_KEEPALIVE void snapsum_audio_quiet() {
    if (ThePage().audio) {
        ThePage().audio->Quiet();
    }
}

// The browser's prefers-reduced-motion, at start (as the flag --reduced-motion) and whenever it
// changes: the game's calm motion.
EMSCRIPTEN_KEEPALIVE void snapsum_reduced_motion(int reduce) {
    snapsum::Page& page = ThePage();
    if (page.game) {
        page.game->scene().SetCalmMotion(reduce != 0);
        snapsum::WakePage();
    }
}

// More time, an assist of the session (as the flag --more-time, ?more-time in the page's address),
// switched on (1) or off (0) by the reader layer's switch "More time"; the next game started
// plays by it. Returns whether it is now on, 1 or 0.
EMSCRIPTEN_KEEPALIVE int snapsum_set_more_time(int on) {
    snapsum::Page& page = ThePage();
    if (!page.game) {
        return 0;
    }
    page.game->SetMoreTime(on != 0);
    snapsum::WakePage();
    return page.game->moreTime() ? 1 : 0;
}

// Whether more time is on, 1 or 0: what the page's control shows (aria-checked).
EMSCRIPTEN_KEEPALIVE int snapsum_more_time() {
    const snapsum::Page& page = ThePage();
    return page.game && page.game->moreTime() ? 1 : 0;
}

// The browser's back: what Escape does. Returns 0 when the game has no use for it, 1 when it did
// nothing now (a game is being played), 2 when it went back (or closed an ad), 3 when there is
// nothing left to go back to (the start screen: the page may be left).
static_assert(static_cast<int>(snapsum::KeyOutcome::unbound) == 0 &&
              static_cast<int>(snapsum::KeyOutcome::nothing) == 1 &&
              static_cast<int>(snapsum::KeyOutcome::pressed) == 2 &&
              static_cast<int>(snapsum::KeyOutcome::leave) == 3);
EMSCRIPTEN_KEEPALIVE int snapsum_back() {
    return static_cast<int>(snapsum::PageBack());
}

// The scripted-play state of the live game, as `state` prints it.
EMSCRIPTEN_KEEPALIVE const char* snapsum_state() {
    snapsum::Page& page = ThePage();
    page.state = page.game ? snapsum::StateText(*page.game) : "null";
    return page.state.c_str();
}

}  // extern "C"

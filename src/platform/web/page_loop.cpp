#include "platform/web/page_loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/web/bridge.h"
#include "platform/web/canvas_painter.h"
#include "scene/letterbox.h"
#include "scene/wake_loop.h"

namespace snapsum {

namespace {

class PageLoop {
public:
    PageLoop(Scene& scene, PageHooks hooks)
        : scene_(scene),
          hooks_(std::move(hooks)),
          loop_(scene, [this](const WakeLoop::Picture& picture) { Present(picture); }) {}

    void Resize(float width, float height) {
        pixels_ = {width, height};
        letterbox_ = Letterbox::Fit(width, height, scene_.canvas());
        loop_.Redraw();
        readerRevision_ = 0;  // the layer's rectangles move with the canvas
        Schedule();
    }
    void Pointer(PointerInput::Action action, PointerDevice device, std::int64_t id, Vec2 pixels) {
        loop_.input().Feed({action, device, id, letterbox_.ToCanvas(pixels), false});
        Schedule();
    }
    void CancelInput() {
        loop_.input().CancelAll();
        Schedule();
    }
    bool Key(std::string_view key);
    KeyOutcome Back();
    void Visibility(bool visible);
    void AnimationFrame(double ms);
    void Timer() {
        timerSet_ = false;
        timerWoke_ = true;
        RequestFrame();
    }
    // A button of the accessibility layer was activated (a click, Enter or Space, a screen
    // reader's double tap): a tap of its node through the frame loop, as a finger's, or for a
    // button of the layer alone the press of its key, as the keyboard's.
    void ReaderPress(std::string_view target, bool isKey);
    // The accessibility layer is built once the first frame is out (its first build took a third
    // of the first frame's time), and from then on after every frame that changes the scene.
    void StartReader() {
        readerStarted_ = true;
        ShowReader();
    }
    std::uint64_t frames() const { return loop_.frames(); }
    // After an event: a frame if one is wanted now, else the wait goes on.
    void Schedule();
    const Letterbox& letterbox() const { return letterbox_; }
    Vec2 pixels() const { return pixels_; }

private:
    void RequestFrame() {
        if (!frameRequested_) {
            frameRequested_ = true;
            snapsum_js_request_frame();
        }
    }
    void ClearTimer() {
        if (timerSet_) {
            timerSet_ = false;
            snapsum_js_clear_timer();
        }
    }
    // After a frame, or when nothing asks for one: a frame, a timer or nothing, as the loop says.
    void Plan(const WakeLoop::Wait& wait);
    void Present(const WakeLoop::Picture& picture);
    // After the frames of a wake: the accessibility layer, where what it shows has changed.
    void ShowReader();

    Scene& scene_;
    PageHooks hooks_;
    WakeLoop loop_;
    Letterbox letterbox_;
    CanvasPainter painter_;
    Vec2 pixels_;
    bool frameRequested_ = false;
    bool timerSet_ = false;
    bool timerWoke_ = false;
    bool readerStarted_ = false;
    // The scene's revision and modal node as the layer was last built: a frame that changed
    // neither (a hold, a wait) leaves what it shows as it was.
    std::uint64_t readerRevision_ = 0;
    const Node* readerModal_ = nullptr;
    ReaderView reader_;  // as the layer shows it, the rectangles in canvas pixels
};

bool PageLoop::Key(std::string_view key) {
    if (!hooks_.keys) {
        return false;
    }
    const KeyOutcome outcome = hooks_.keys(key, loop_.input());
    Schedule();
    // A key of the game's is kept from the browser, whether or not it did something now.
    return outcome != KeyOutcome::unbound;
}

KeyOutcome PageLoop::Back() {
    if (!hooks_.back) {
        return KeyOutcome::unbound;
    }
    const KeyOutcome outcome = hooks_.back(loop_.input());
    Schedule();
    return outcome;
}

void PageLoop::Visibility(bool visible) {
    loop_.SetVisible(visible);
    if (!visible) {
        // A hidden page runs no frames and passes no scene time.
        ClearTimer();
        if (frameRequested_) {
            frameRequested_ = false;
            snapsum_js_cancel_frame();
        }
        return;
    }
    Schedule();
}

void PageLoop::Schedule() {
    if (!loop_.visible()) {
        return;
    }
    if (loop_.FrameWanted()) {
        // Whatever the page waited for, the frame catches up with the time it waited first.
        ClearTimer();
        RequestFrame();
    } else if (!frameRequested_) {
        Plan(loop_.Next());
    }  // else the frame asked for plans again once it has run
}

void PageLoop::Plan(const WakeLoop::Wait& wait) {
    ClearTimer();
    if (wait.kind == WakeLoop::Kind::frame) {
        RequestFrame();
    } else if (wait.kind == WakeLoop::Kind::due) {
        timerSet_ = true;
        snapsum_js_set_timer(wait.seconds * 1000.0);
    }
}

void PageLoop::AnimationFrame(double ms) {
    frameRequested_ = false;
    if (!loop_.visible()) {
        return;
    }
    const bool byTimer = timerWoke_;
    timerWoke_ = false;
    const WakeLoop::Wait wait = loop_.Wake(ms / 1000.0, !byTimer);
    ShowReader();
    Plan(wait);
}

void PageLoop::Present(const WakeLoop::Picture& picture) {
    painter_.Begin(pixels_.x, pixels_.y, scene_.canvas(),
                   BackdropColour(scene_.root(), picture.backdrop));
    DrawScene(scene_.root(), painter_, hooks_.pictures);
    painter_.End();
    snapsum_js_presented(static_cast<double>(loop_.frames()));
}

void PageLoop::ReaderPress(std::string_view target, bool isKey) {
    snapsum_js_audio_resume();
    if (!isKey) {
        loop_.input().Tap(std::string(target));
    } else if (hooks_.keys) {
        hooks_.keys(target, loop_.input());
    }
    Schedule();
}

// Only what changed goes to the page: an unchanged frame touches no DOM.
void PageLoop::ShowReader() {
    if (!hooks_.reader || !readerStarted_) {
        return;
    }
    if (scene_.revision() == readerRevision_ && scene_.modal() == readerModal_) {
        return;
    }
    readerRevision_ = scene_.revision();
    readerModal_ = scene_.modal();
    ReaderView view = hooks_.reader();
    for (ReaderItem& item : view.items) {
        item.rect = {letterbox_.ToPixels(item.rect.min), item.rect.size * letterbox_.scale};
    }
    if (view.items != reader_.items || view.screen != reader_.screen ||
        view.focus != reader_.focus) {
        snapsum_js_reader_begin();
        for (const ReaderItem& item : view.items) {
            const bool isKey = item.path.empty();
            const std::string& target = isKey ? item.key : item.path;
            snapsum_js_reader_item(static_cast<int>(item.kind), target.data(),
                                   static_cast<int>(target.size()), isKey ? 1 : 0, item.text.data(),
                                   static_cast<int>(item.text.size()), item.rect.min.x,
                                   item.rect.min.y, item.rect.size.x, item.rect.size.y,
                                   item.takesPress ? 1 : 0, item.description.data(),
                                   static_cast<int>(item.description.size()), item.checked ? 1 : 0);
        }
        snapsum_js_reader_end(view.screen.data(), static_cast<int>(view.screen.size()),
                              view.focus.data(), static_cast<int>(view.focus.size()));
    }
    // Each announcement once, however many frames of the wake made them.
    const auto fresh = static_cast<std::size_t>(
        std::min<std::uint64_t>(view.announced - reader_.announced, view.recent.size()));
    for (std::size_t i = view.recent.size() - fresh; i < view.recent.size(); ++i) {
        const Announcement& said = view.recent[i];
        snapsum_js_reader_announce(said.text.data(), static_cast<int>(said.text.size()),
                                   said.button.data(), static_cast<int>(said.button.size()));
    }
    reader_ = std::move(view);
}

std::unique_ptr<PageLoop> thePage;

// The canvas and the accessibility layer over it, which span the same box: a pointer on either is
// the game's, so a finger on a button of the layer presses, holds and swipes as on the canvas.
constexpr const char* kStage = "#stage";

// A point of the stage, in CSS pixels, as canvas pixels.
Vec2 CanvasPixels(long x, long y) {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    const Vec2 pixels = thePage->pixels();
    if (emscripten_get_element_css_size(kStage, &cssWidth, &cssHeight) !=
            EMSCRIPTEN_RESULT_SUCCESS ||
        cssWidth <= 0.0 || cssHeight <= 0.0) {
        return {static_cast<float>(x), static_cast<float>(y)};
    }
    return {static_cast<float>(static_cast<double>(x) * pixels.x / cssWidth),
            static_cast<float>(static_cast<double>(y) * pixels.y / cssHeight)};
}

// Each finger that changed, once. A touch's end is taken (the browser's default prevented), so
// that it is not seen again as the mouse events the browser would make of it, and so is a move
// of one finger alone; its start, and a move of two fingers or more, are left to the browser too,
// where two fingers pinch to zoom the page (the stage's touch-action lets them, and nothing else).
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void*) {
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
        thePage->CancelInput();
        return EM_TRUE;
    }
    const PointerInput::Action action =
        type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerInput::Action::down
        : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerInput::Action::move
                                             : PointerInput::Action::up;
    if (action == PointerInput::Action::down) {
        snapsum_js_audio_resume();
    }
    const int count = std::clamp(event->numTouches, 0, 32);
    for (int i = 0; i < count; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (touch.isChanged) {
            thePage->Pointer(action, PointerDevice::finger,
                             static_cast<std::int64_t>(touch.identifier),
                             CanvasPixels(touch.targetX, touch.targetY));
        }
    }
    const bool pinch = action == PointerInput::Action::move && count >= 2;
    return action == PointerInput::Action::down || pinch ? EM_FALSE : EM_TRUE;
}

// The left button only; a move counts while it is held.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        if ((event->buttons & 1) == 0) {
            return EM_FALSE;
        }
        thePage->Pointer(PointerInput::Action::move, PointerDevice::mouse, 0,
                         CanvasPixels(event->targetX, event->targetY));
        return EM_TRUE;
    }
    if (event->button != 0) {
        return EM_FALSE;
    }
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (down) {
        snapsum_js_audio_resume();
    }
    thePage->Pointer(down ? PointerInput::Action::down : PointerInput::Action::up,
                     PointerDevice::mouse, 0, CanvasPixels(event->targetX, event->targetY));
    return EM_TRUE;
}

// A key the game binds is kept from the browser; one held down counts once.
EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* event, void*) {
    if (event->repeat || event->ctrlKey || event->metaKey || event->altKey) {
        return EM_FALSE;
    }
    snapsum_js_audio_resume();
    return thePage->Key(event->key) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    thePage->Visibility(!event->hidden);
    return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    thePage->CancelInput();
    return EM_FALSE;
}

void Listen() {
    for (auto* set :
         {emscripten_set_touchstart_callback_on_thread, emscripten_set_touchmove_callback_on_thread,
          emscripten_set_touchend_callback_on_thread,
          emscripten_set_touchcancel_callback_on_thread}) {
        set(kStage, nullptr, EM_FALSE, OnTouch, EM_CALLBACK_THREAD_CONTEXT_CALLING_THREAD);
    }
    emscripten_set_mousedown_callback(kStage, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(kStage, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(kStage, nullptr, EM_FALSE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnBlur);
    EmscriptenVisibilityChangeEvent status{};
    if (emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.hidden) {
        thePage->Visibility(false);
    }
}

}  // namespace

void RunInPage(Scene& scene, PageHooks hooks, float widthPixels, float heightPixels) {
    if (!scene.launched()) {
        scene.Launch();
    }
    thePage = std::make_unique<PageLoop>(scene, std::move(hooks));
    thePage->Resize(widthPixels, heightPixels);
    Listen();
}

void WakePage() {
    if (thePage) {
        thePage->Schedule();
    }
}

KeyOutcome PageBack() {
    return thePage ? thePage->Back() : KeyOutcome::unbound;
}

}  // namespace snapsum

using snapsum::thePage;

// What library.js calls: the browser's frames, timers and events.
extern "C" {

EMSCRIPTEN_KEEPALIVE void snapsum_frame(double ms) {
    if (thePage) {
        thePage->AnimationFrame(ms);
    }
}

EMSCRIPTEN_KEEPALIVE void snapsum_timer() {
    if (thePage) {
        thePage->Timer();
    }
}

EMSCRIPTEN_KEEPALIVE void snapsum_resize(float width, float height) {
    if (thePage) {
        thePage->Resize(width, height);
    }
}

// The page's first frame is out: the accessibility layer may be built.
EMSCRIPTEN_KEEPALIVE void snapsum_reader_start() {
    if (thePage) {
        thePage->StartReader();
    }
}

// A button of the page's accessibility layer activated: `target` is its node's path, or the key
// its press hands the game when `isKey`.
EMSCRIPTEN_KEEPALIVE void snapsum_reader_press(const char* target, int isKey) {
    if (thePage && target != nullptr) {
        thePage->ReaderPress(target, isKey != 0);
    }
}

EMSCRIPTEN_KEEPALIVE double snapsum_frames() {
    return thePage ? static_cast<double>(thePage->frames()) : 0.0;
}

// The letterbox in canvas pixels: 0 the scale, 1 and 2 the top-left corner's x and y.
EMSCRIPTEN_KEEPALIVE float snapsum_letterbox(int which) {
    if (!thePage) {
        return 0.0f;
    }
    const snapsum::Letterbox& box = thePage->letterbox();
    return which == 0 ? box.scale : which == 1 ? box.offset.x : box.offset.y;
}

}  // extern "C"

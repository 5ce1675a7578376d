#include "platform/sdl/desktop.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>

#include "platform/sdl/event_wait.h"
#include "platform/sdl/font_locator.h"
#include "platform/sdl/hang_up_quits.h"
#include "platform/sdl/key_name.h"
#include "platform/sdl/quiet_stream.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_painter.h"
#include "platform/sdl/window_icon.h"
#include "scene/letterbox.h"
#include "scene/printable.h"
#include "scene/wake_loop.h"

namespace snapsum {

namespace {

constexpr double kFallbackRefresh = 60.0;
constexpr std::size_t kShownDisplay = 100;

// Which displays SDL was given and could not open, for the one line that says there is none.
std::string UnreachableDisplays() {
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = SDL_getenv(variable);
        if (value != nullptr && *value != '\0') {
            named += (named.empty() ? "" : " nor ") + std::string(variable) + " '" +
                     Printable(value, kShownDisplay) + "'";
        }
    }
    return named.empty() ? "DISPLAY and WAYLAND_DISPLAY are not set" : "cannot open " + named;
}

bool IsPress(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN ||
           event.type == SDL_FINGERDOWN;
}

class Desktop {
public:
    Desktop(const DesktopOptions& options, Scene& scene, const DesktopHooks& hooks, EventWait& wait)
        : options_(options),
          scene_(scene),
          hooks_(hooks),
          wait_(wait),
          loop_(scene, [this](const WakeLoop::Picture& picture) { Present(picture); }) {
        loop_.SetBusy(hooks_.busy);
        loop_.SetAfterFrame(hooks_.afterFrame);
    }

    bool Open(std::string& error);
    void Run();

private:
    // Each returns whether the event may change what the next frame does or shows.
    bool Handle(const SDL_Event& event);
    bool HandleWindow(const SDL_WindowEvent& event);
    bool HandleKey(const SDL_KeyboardEvent& event);
    bool HandleMouse(PointerInput::Action action, std::int32_t x, std::int32_t y, Uint32 which);
    bool HandleFinger(PointerInput::Action action, const SDL_TouchFingerEvent& finger);

    void Measure();
    // Takes events until `deadline` (performance counter ticks), or until a press, or one that
    // may change what a frame does when `wake` is set (then true is returned); then whatever
    // else is queued. A press is shown at once rather than at the next display frame.
    bool WaitUntil(Uint64 deadline, bool wake);
    // Asleep until an event that may change what a frame does, or the end of a run of --frames.
    bool Sleep();
    // When the hooks' timed work is next due, if ever.
    std::optional<Uint64> TimedDeadline() const;
    // Waits as the loop says, from the last frame at `lastFrame`: whether input (or anything
    // that may change a frame) woke the window, or nothing when no frame is to run now (the
    // window closed or hid, or the front end's own timed work came first and was done).
    std::optional<bool> Await(const WakeLoop::Wait& wait, Uint64 lastFrame);
    void Present(const WakeLoop::Picture& picture);

    const DesktopOptions& options_;
    Scene& scene_;
    const DesktopHooks& hooks_;
    EventWait& wait_;
    WindowPtr window_;
    RendererPtr renderer_;
    std::unique_ptr<SdlPainter> painter_;
    PictureLibrary pictures_;
    WakeLoop loop_;
    Letterbox letterbox_;
    Vec2 pixelsPerPoint_{1.0f, 1.0f};
    Vec2 pixels_;
    bool running_ = true;
    bool presented_ = false;
    // The next display frame, and the end of a run of --frames, in performance counter ticks.
    Uint64 nextDisplayFrame_ = 0;
    std::optional<Uint64> end_;
};

bool Desktop::Open(std::string& error) {
    int width = std::max(1, options_.width);
    int height = std::max(1, options_.height);
    // A window taller than the screen is shrunk, keeping its shape.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && height > usable.h) {
        const double shrink = 0.92 * usable.h / height;
        width = static_cast<int>(width * shrink);
        height = static_cast<int>(height * shrink);
    }
    window_.reset(SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_.get(), 180, 320);
    SetWindowIcon(*window_);
    const Uint32 vsync = options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, vsync));
    if (!renderer_ && vsync != 0) {
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    }
    if (!renderer_) {
        error = std::string("no renderer: ") + SDL_GetError();
        return false;
    }
    const std::optional<FontFiles> fonts = LocateFonts(error);
    if (!fonts) {
        return false;
    }
    painter_ = SdlPainter::Create(*renderer_, *fonts, error);
    if (!painter_) {
        return false;
    }
    pictures_ = painter_->FromAtlas(hooks_.pictures);
    Measure();
    wait_.Watch(*window_);
    return true;
}

void Desktop::Measure() {
    int pointsW = 0;
    int pointsH = 0;
    int pixelsW = 0;
    int pixelsH = 0;
    SDL_GetWindowSize(window_.get(), &pointsW, &pointsH);
    SDL_GetRendererOutputSize(renderer_.get(), &pixelsW, &pixelsH);
    pixels_ = {static_cast<float>(pixelsW), static_cast<float>(pixelsH)};
    if (pointsW > 0 && pointsH > 0) {
        pixelsPerPoint_ = {pixels_.x / static_cast<float>(pointsW),
                           pixels_.y / static_cast<float>(pointsH)};
    }
    letterbox_ = Letterbox::Fit(pixels_.x, pixels_.y, scene_.canvas());
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_.get());
    const double refresh =
        display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
            ? mode.refresh_rate
            : kFallbackRefresh;
    loop_.SetFrameSeconds(1.0 / refresh);
}

bool Desktop::HandleMouse(PointerInput::Action action, std::int32_t x, std::int32_t y,
                          Uint32 which) {
    const Vec2 pixels = Vec2{static_cast<float>(x), static_cast<float>(y)} * pixelsPerPoint_;
    // A mouse event SDL made from a touch: the touch itself is handled.
    loop_.input().Feed(
        {action, PointerDevice::mouse, 0, letterbox_.ToCanvas(pixels), which == SDL_TOUCH_MOUSEID});
    return which != SDL_TOUCH_MOUSEID;
}

bool Desktop::HandleFinger(PointerInput::Action action, const SDL_TouchFingerEvent& finger) {
    const Vec2 pixels = Vec2{finger.x, finger.y} * pixels_;
    // A touch SDL made from the mouse: the mouse event itself is handled.
    const bool fromMouse = finger.touchId == SDL_MOUSE_TOUCHID;
    loop_.input().Feed({action, PointerDevice::finger, static_cast<std::int64_t>(finger.fingerId),
                        letterbox_.ToCanvas(pixels), fromMouse});
    return !fromMouse;
}

bool Desktop::HandleKey(const SDL_KeyboardEvent& event) {
    if (event.repeat != 0) {
        return false;
    }
    const SDL_Keycode key = event.keysym.sym;
    if (key == SDLK_q && (event.keysym.mod & KMOD_CTRL) != 0) {
        running_ = false;
        return true;
    }
    const std::string name = KeyName(event.keysym);
    if (name.empty() || !hooks_.keys) {
        return false;
    }
    const KeyOutcome outcome = hooks_.keys(name, loop_.input());
    if (outcome == KeyOutcome::leave) {
        running_ = false;
    }
    return outcome == KeyOutcome::pressed || outcome == KeyOutcome::leave;
}

bool Desktop::HandleWindow(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            Measure();
            loop_.Redraw();
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            loop_.Redraw();
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            loop_.SetVisible(false);
            return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            loop_.SetVisible(true);
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            loop_.input().CancelAll();
            return true;
        default:
            return false;
    }
}

bool Desktop::Handle(const SDL_Event& event) {
    using Action = PointerInput::Action;
    switch (event.type) {
        case SDL_QUIT:
            running_ = false;
            return true;
        case SDL_WINDOWEVENT:
            return HandleWindow(event.window);
        case SDL_APP_WILLENTERBACKGROUND:
            loop_.SetVisible(false);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            loop_.SetVisible(true);
            return true;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            painter_->ForgetTextures();
            loop_.Redraw();
            return true;
        case SDL_KEYDOWN:
            return HandleKey(event.key);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            return HandleMouse(event.type == SDL_MOUSEBUTTONDOWN ? Action::down : Action::up,
                               event.button.x, event.button.y, event.button.which);
        case SDL_MOUSEMOTION:
            if ((event.motion.state & SDL_BUTTON_LMASK) == 0) {
                return false;  // hovering moves nothing
            }
            return HandleMouse(Action::move, event.motion.x, event.motion.y, event.motion.which);
        case SDL_FINGERDOWN:
            return HandleFinger(Action::down, event.tfinger);
        case SDL_FINGERMOTION:
            return HandleFinger(Action::move, event.tfinger);
        case SDL_FINGERUP:
            return HandleFinger(Action::up, event.tfinger);
        default:
            return false;
    }
}

void Desktop::Present(const WakeLoop::Picture& picture) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    if (picture.whole) {
        painter_->Invalidate();
    }
    painter_->Begin(width, height, scene_.canvas(),
                    BackdropColour(scene_.root(), picture.backdrop));
    DrawScene(scene_.root(), *painter_, pictures_);
    // A frame that looks as the one before is not presented.
    if (painter_->End()) {
        SDL_RenderPresent(renderer_.get());
    }
    if (!presented_) {
        presented_ = true;
        if (hooks_.firstShown) {
            hooks_.firstShown();
        }
    }
}

bool Desktop::WaitUntil(Uint64 deadline, bool wake) {
    SDL_Event event;
    bool woken = false;
    const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    if (end_) {
        deadline = std::min(deadline, *end_);
    }
    for (Uint64 now = SDL_GetPerformanceCounter(); now < deadline && running_;
         now = SDL_GetPerformanceCounter()) {
        const double ms = static_cast<double>(deadline - now) / ticksPerMs;
        if (ms < 1.0) {
            break;
        }
        if (wait_.Next(event, static_cast<int>(std::min(ms, 1e9))) && Handle(event) &&
            (wake || IsPress(event))) {
            woken = true;
            break;
        }
    }
    while (SDL_PollEvent(&event) != 0) {
        Handle(event);
    }
    return woken;
}

bool Desktop::Sleep() {
    if (end_) {
        return WaitUntil(*end_, true);
    }
    SDL_Event event;
    if (!wait_.Next(event, -1)) {
        running_ = false;
        return false;
    }
    const bool wakes = Handle(event);
    while (SDL_PollEvent(&event) != 0) {
        Handle(event);
    }
    return wakes;
}

std::optional<Uint64> Desktop::TimedDeadline() const {
    if (!hooks_.timedIn || !hooks_.timed) {
        return std::nullopt;
    }
    const double seconds = hooks_.timedIn();
    if (!std::isfinite(seconds)) {
        return std::nullopt;
    }
    const double ticks =
        std::clamp(seconds, 0.0, 3600.0) * static_cast<double>(SDL_GetPerformanceFrequency());
    return SDL_GetPerformanceCounter() + static_cast<Uint64>(ticks);
}

std::optional<bool> Desktop::Await(const WakeLoop::Wait& wait, Uint64 lastFrame) {
    bool woken = true;
    if (wait.kind == WakeLoop::Kind::frame) {
        // Frames keep to the display's rate; a press that comes meanwhile is taken at once.
        WaitUntil(nextDisplayFrame_, false);
    } else {
        // Asleep until the due time, the front end's own timed work or an event.
        std::optional<Uint64> dueAt;
        if (wait.kind == WakeLoop::Kind::due) {
            const double ticks =
                std::min(wait.seconds, 3600.0) * static_cast<double>(SDL_GetPerformanceFrequency());
            dueAt = lastFrame + static_cast<Uint64>(ticks);
        }
        const std::optional<Uint64> timedAt = TimedDeadline();
        const bool timedFirst = timedAt && (!dueAt || *timedAt < *dueAt);
        woken = timedFirst ? WaitUntil(*timedAt, true) : dueAt ? WaitUntil(*dueAt, true) : Sleep();
        if (running_ && loop_.visible() && !woken) {
            if (timedFirst) {
                hooks_.timed();
                return std::nullopt;
            }
            if (!dueAt) {
                return std::nullopt;  // nothing that changes a frame
            }
        }
    }
    if (!running_ || !loop_.visible() || (end_ && SDL_GetPerformanceCounter() >= *end_)) {
        return std::nullopt;
    }
    return woken;
}

void Desktop::Run() {
    if (!scene_.launched()) {
        scene_.Launch();
    }
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 lastFrame = start;
    nextDisplayFrame_ = lastFrame;
    if (options_.maxFrames != 0) {
        // A run of --frames lasts that many display frames of time, whether frames run or not.
        const double seconds = std::min(
            static_cast<double>(options_.maxFrames) * loop_.frameSeconds(), 3600.0 * 24.0 * 365.0);
        end_ = lastFrame + static_cast<Uint64>(seconds * ticksPerSecond);
    }
    WakeLoop::Wait wait = loop_.Next();
    while (running_ && !(end_ && SDL_GetPerformanceCounter() >= *end_)) {
        const std::optional<bool> woken = Await(wait, lastFrame);
        if (!woken) {
            wait = loop_.Next();
            continue;
        }
        lastFrame = SDL_GetPerformanceCounter();
        wait = loop_.Wake(static_cast<double>(lastFrame - start) / ticksPerSecond, *woken);
        nextDisplayFrame_ =
            lastFrame + static_cast<Uint64>(loop_.frameSeconds() * 0.95 * ticksPerSecond);
    }
}

}  // namespace

DesktopVideo::~DesktopVideo() {
    if (ttf_) {
        TTF_Quit();
    }
    if (video_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    // The last part of SDL to go takes SDL's own state with it (the sound may still play).
    if (SDL_WasInit(0) == 0) {
        SDL_Quit();
    }
}

bool DesktopVideo::Open(std::string& error) {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The software renderer draws straight into the window's surface; otherwise SDL opens a
    // GL context first only to decide whether a texture goes in between (time and memory).
    if (const char* render = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        render != nullptr && SDL_strcasecmp(render, "software") == 0) {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
    {
        const QuietStderr quiet;
        // SDL opens X's input method for text input, which reads the locale's whole table
        // of compose sequences (dead keys and the like): half a MiB of heap. The game reads
        // keys, never text, so the table it reads is empty, unless the user named one.
        const bool noCompose = SDL_getenv("XCOMPOSEFILE") == nullptr &&
                               SDL_setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
        video_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        if (noCompose) {
            // Nothing the game starts (the link opener) inherits it.
            ::unsetenv("XCOMPOSEFILE");
        }
    }
    if (!video_) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drawing nowhere: a game nobody could see. It
    // stays possible when asked for by name (SDL_VIDEODRIVER=offscreen).
    const std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        error = "no display to open the window on (" + UnreachableDisplays() + ")";
        return false;
    }
    ttf_ = TTF_Init() == 0;
    if (!ttf_) {
        error = std::string("no text: ") + TTF_GetError();
        return false;
    }
    return true;
}

int RunDesktop(const DesktopOptions& options, Scene& scene, const DesktopHooks& hooks,
               std::ostream& err) {
    std::string error;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        err << "snapsum: no window: the video is not open\n";
        return 1;
    }
    // Made before the hang-up's thread, which wakes it, and gone after it.
    EventWait wait;
    const HangUpQuits hangUp(wait.WakeEnd());
    // The window and its renderer go before the video subsystem does.
    auto desktop = std::make_unique<Desktop>(options, scene, hooks, wait);
    if (!desktop->Open(error)) {
        err << "snapsum: " << error << '\n';
        return 1;
    }
    desktop->Run();
    return 0;
}

}  // namespace snapsum

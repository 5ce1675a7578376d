// Turns a window's pointer events (mouse and fingers) and key-made swipes into the scene's
// touches and pointer events, one frame's worth at a time. Plain logic: the window layer gives
// positions in canvas units and marks the events the system made up from the other device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scene/geometry.h"
#include "scene/scene.h"

namespace snapsum {

enum class PointerDevice : std::uint8_t { mouse, finger };

struct PointerInput {
    enum class Action : std::uint8_t { down, move, up };
    Action action = Action::down;
    PointerDevice device = PointerDevice::mouse;
    std::int64_t deviceId = 0;  // the system's id of the finger; 0 for the mouse
    Vec2 position;              // canvas units
    // Made up by the system from the other device (a mouse click from a touch, or the reverse);
    // the real event is delivered too, so this one is dropped and each tap counts once.
    bool synthesised = false;
};

struct FrameInput {
    std::vector<Touch> touches;
    std::vector<PointerEvent> events;
};

class InputMapper {
public:
    // The finger of a key-made swipe, apart from the mouse's and the fingers'.
    static constexpr int kSwipeTouchId = 99;
    // The most frames a swipe's movement is held for a fixed-rate step to see it.
    static constexpr int kSwipeMaxFrames = 60;
    // The pointer of key presses, apart from the mouse's and the fingers'.
    static constexpr int kKeyPointerId = 98;
    // A pointer that has moved farther than this from where it went down (layout units) is a
    // swipe, not a tap: its release is a cancelled one, which clicks nothing.
    static constexpr float kTapSlop = 30.0f;

    void Feed(const PointerInput& input);
    // Lets go of every held pointer without a click (the window lost the focus).
    void CancelAll();
    // Starts a key-made swipe unless one is under way: a finger at `at` moving by dx.
    void Swipe(Vec2 at, float dx);
    // A key's press and release of the button at `path`, in order with the other events.
    void Tap(const std::string& path);

    // The touches for the next frame, and the pointer events since the last one, in order.
    // Each phase of a pointer gets a frame of its own: one that went down, moved and went up
    // between two frames is seen beginning, then moving, then ending. Its press and release
    // both go with the first of those frames.
    FrameInput TakeFrame();
    // After the frame ran, with the number of fixed-rate steps it ran. A key-made swipe, and
    // the last movement of a pointer that has gone up, are held until a fixed-rate step has
    // seen them (at most kSwipeMaxFrames frames); then they end. Swipes are read on fixed-rate
    // steps, and a quick flick would otherwise fall in a frame that has none.
    void FrameRan(int fixedSteps);

    // True while a pointer is held, or something is still to be handed to a frame.
    bool HasPendingWork() const;

private:
    struct Tracked {
        int id = 0;
        PointerDevice device = PointerDevice::mouse;
        std::int64_t deviceId = 0;
        Vec2 position;
        Vec2 reported;
        Vec2 down;
        bool strayed = false;  // moved farther than kTapSlop from `down`
        bool fresh = true;
        bool lifted = false;
        bool cancelled = false;
        std::optional<Vec2> flick;  // the last movement, held after the pointer went up
        int flickFrames = 0;
        bool flickSeen = false;
    };
    struct KeySwipe {
        Vec2 at;
        float dx = 0.0f;
        int frames = 0;
        bool ending = false;
    };

    Tracked* Held(PointerDevice device, std::int64_t deviceId);
    static void MoveTo(Tracked& t, Vec2 position);
    int FreeId() const;
    Touch Report(Tracked& t) const;

    std::vector<Tracked> tracked_;
    std::vector<PointerEvent> events_;
    std::optional<KeySwipe> swipe_;
};

// One frame of `scene` with what `input` has for it (the touches, then the pointer events in
// order), after which the mapper is told how many fixed-rate steps the frame ran.
void RunFrameWithInput(InputMapper& input, Scene& scene, double dt);

}  // namespace snapsum

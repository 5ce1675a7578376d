// The headless front end: runs the scene's frame loop on a virtual clock, with touches and
// button presses injected by tests and the scripted-play driver. It waits either with a frame
// every DT, or, as a window that sleeps when idle does, with frames only when the scene asks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "scene/pacer.h"
#include "scene/scene.h"

namespace snapsum {

class HeadlessRunner {
public:
    static constexpr double kDefaultDt = 1.0 / 60.0;
    // The most frames one Wait runs unless its caller bounds it otherwise.
    static constexpr int kMaxWaitFrames = 1'000'000;

    // What a wait came to.
    struct WaitOutcome {
        double frames = 0.0;  // the frames it needs (infinite when its frames let no time pass)
        bool ran = true;      // false: more than its bound, and none ran
    };

    // How a wait runs its frames: one every DT, or only when the scene's NextFrameDue() asks,
    // paced as a window that sleeps is (pacer.h): the clock caught up in frames of at most
    // Pacer::kCatchUpDt to each time something is due, the last of them an ordinary frame of DT.
    enum class Pace : std::uint8_t { everyFrame, onDemand };

    explicit HeadlessRunner(Scene& scene) : scene_(scene) {}

    void SetPace(Pace pace) { pace_ = pace; }
    // One turn of the loop: a frame of dt seconds (a paused one while a modal covers the scene).
    void Frame(double dt = kDefaultDt) { scene_.Frame(dt); }
    // Whole frames of dt until at least `seconds` of scene time have passed, each counted as the
    // scene takes it (clamped to its max-dt); the last one is not shortened, and a wait of more
    // than 0 s runs at least one. Refused, running none, beyond `maxFrames`. On demand, the wait
    // ends at the same clock with frames only where the scene asks for them.
    WaitOutcome Wait(double seconds, double dt = kDefaultDt, int maxFrames = kMaxWaitFrames);
    // Press and release the button at `path` in the event phase of one frame.
    void Tap(const std::string& path);
    void Press(const std::string& path);
    void Release(const std::string& path);
    // A finger moving at `at` with x movement dx: frames run until a fixed-rate step has seen
    // it, then the finger lifts (its end is seen by the next frame).
    void Touch(Vec2 at, float dx);

    Scene& scene() { return scene_; }

private:
    void WaitOnDemand(int frames, double dt);

    Scene& scene_;
    Pace pace_ = Pace::everyFrame;
    Pacer pacer_;
};

}  // namespace snapsum

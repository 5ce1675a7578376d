// The headless front end: runs the scene's frame loop on a virtual clock, with touches and
// button presses injected by tests and the scripted-play driver.
#pragma once

#include <functional>
#include <string>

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

    // `beforeFrame` runs ahead of every frame (the ad client hands its events over there);
    // `paused` says whether scene time stands still (a full-screen ad is up).
    explicit HeadlessRunner(Scene& scene, std::function<void()> beforeFrame = {},
                            std::function<bool()> paused = {});

    // One turn of the loop: a frame of dt seconds, or a paused frame while scene time stands.
    void Frame(double dt = kDefaultDt);
    // Whole frames of dt until at least `seconds` of scene time have passed, each counted as the
    // scene takes it (clamped to its max-dt); the last one is not shortened, and a wait of more
    // than 0 s runs at least one. Refused, running none, beyond `maxFrames`.
    WaitOutcome Wait(double seconds, double dt = kDefaultDt, int maxFrames = kMaxWaitFrames);
    // Press and release the button at `path` in the event phase of one frame.
    void Tap(const std::string& path);
    void Press(const std::string& path);
    void Release(const std::string& path);
    // A finger moving at x with x movement dx: frames run until a fixed-rate step has seen it,
    // then the finger lifts (its end is seen by the next frame).
    void Touch(float x, float dx);

    Scene& scene() { return scene_; }

private:
    Scene& scene_;
    std::function<void()> beforeFrame_;
    std::function<bool()> paused_;
};

}  // namespace snapsum

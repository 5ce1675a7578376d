// The one scene and its frame loop.
//
// Frame order, once per Frame(dt), with dt clamped to 0..settings().maxDt (a negative or NaN dt
// counts as 0, an infinite one as maxDt, so the clock only ever moves forward and by a bounded
// step; a delayed call never runs early or twice whatever a front end's clock does):
//   0. the feeders hand over what is due (the ad network's answers); then, while a modal node
//      covers the screen (a shown interstitial ad), the frame is a paused one: no scene time
//      passes, the touches become current and the pointer events are delivered, nothing else
//   1. the clock advances by dt; the touches given with SetTouches become current
//   2. start steps due: components created since the last frame that are active
//   3. fixed-rate steps: one per settings().fixedStep of accumulated time, at most
//      settings().maxFixedSteps in one frame (time beyond that is dropped)
//   4. pointer and button events queued since the last frame, in order (input_router.h)
//   5. per-frame steps (Update) in scene order
//   6. delayed calls due, in due-time order (ties in scheduling order); a call never runs in
//      the frame that scheduled it
//   7. routines resumed, each once, from the frame after the one that started it
//   8. animations advanced, then their end events fired in scene order
//   9. destroyed nodes and components are freed
//  10. the frame watchers see how the frame ended (a paused frame's too); they only look
// The front end draws after Frame returns, and asks NextFrameDue() when the next one is needed.
// "Scene order" is depth first, children in order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scene/component.h"
#include "scene/frame_due.h"
#include "scene/geometry.h"
#include "scene/input_router.h"
#include "scene/node.h"
#include "scene/scheduler.h"
#include "scene/services.h"

namespace snapsum {

// Sums of frame times land a hair off the exact value (60 frames of 1/60 s are a little under
// 1 s), so a time on the loop's clock this close counts as reached: delayed calls, fixed-rate
// steps, and anything else timed on that clock (the simulated ad network's answers).
inline constexpr double kClockSlack = 1e-6;

struct LoopSettings {
    double maxDt = 1.0 / 3.0;       // a longer frame (a suspended window) counts as this long
    double fixedStep = 1.0 / 50.0;  // seconds per fixed-rate step
    int maxFixedSteps = 8;          // per frame
};

enum class TouchPhase : std::uint8_t { began, moved, stationary, ended, cancelled };

// A finger on the screen, in layout-canvas units (the scene's canvas, whatever the window).
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::began;
    Vec2 position;
    Vec2 delta;           // movement since the previous frame
    bool finger = false;  // a real finger, not the mouse nor a swipe a key made up
};

// Work outside the scene's nodes that the frame loop hands over at the start of every frame (an
// ad network's answers, which arrive on the loop's clock), and when it is next due.
class FrameFeeder {
public:
    virtual ~FrameFeeder() = default;
    virtual void BeforeFrame() = 0;
    virtual FrameDue NextFrameDue() const = 0;
};

// Told at the end of every frame, paused ones too, once all the frame did is done: what only
// watches the scene and must see the outcome of each frame, even one after which no frame is due
// (what a screen reader is told of the game). A watcher changes nothing in the scene.
class FrameWatcher {
public:
    virtual ~FrameWatcher() = default;
    virtual void FrameEnded() = 0;
};

class Scene {
public:
    // `canvas` is the size of the layout canvas the scene is laid out on, in layout units (touches
    // use the same units); the root node spans it.
    Scene(Services services, Vec2 canvas, LoopSettings settings = {});
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Node& root() { return *root_; }
    const Node& root() const { return *root_; }
    Node* Find(std::string_view path) const { return root_->Find(path); }
    const Services& services() const { return services_; }
    LoopSettings& settings() { return settings_; }
    Vec2 canvas() const { return canvas_; }

    // Runs every launch-time Awake and OnEnable, then every launch-time Start in scene order:
    // the start-up step, before the first frame.
    void Launch();
    bool launched() const { return launched_; }
    // One frame of dt seconds, or a paused frame while a modal node covers the screen.
    void Frame(double dt);
    // When the next frame is needed: now while something moves or counts on every frame (a
    // start step, input, a routine, an animation, a component that says so), else at the
    // earliest delayed call or feeder's time, else never. While a modal covers the screen no
    // scene time passes, so only input and what a feeder has due now ask for a frame.
    FrameDue NextFrameDue() const;
    // Something outside the nodes that the loop hands over before each frame; it must outlive
    // the scene or be removed.
    void AddFeeder(FrameFeeder& feeder) { feeders_.push_back(&feeder); }
    // Told the end of every frame from now on; it must outlive the scene.
    void AddWatcher(FrameWatcher& watcher) { watchers_.push_back(&watcher); }

    double clock() const { return clock_; }
    std::uint64_t frameCount() const { return frame_; }
    int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }
    float lastDt() const { return lastDt_; }

    // Input, for front ends.
    void SetTouches(std::vector<Touch> touches) { nextTouches_ = std::move(touches); }
    const std::vector<Touch>& touches() const { return touches_; }
    void QueuePointer(PointerEvent event) { input_.Queue(std::move(event)); }
    // Told of every press a button takes (the desktop plays its tap sound there).
    void SetPressListener(std::function<void(const Node&)> listener) {
        input_.SetPressListener(std::move(listener));
    }

    bool TakesPress(const Node& node) const { return input_.TakesPress(node); }
    // The topmost button whose drawn rectangle holds the point, whether or not it takes presses.
    Node* ButtonAt(Vec2 point) const { return input_.ButtonAt(point); }
    // While set, only buttons inside this node take presses, and no scene time passes.
    void SetModal(const Node* node) { input_.SetModal(node); }
    Node* modal() const { return input_.modal(); }
    // True while a modal node is shown: frames are paused ones.
    bool Covered() const;

    // Grows whenever something visible may have changed.
    std::uint64_t revision() const { return revision_; }
    void MarkChanged() { ++revision_; }

    // Calm motion, for a player who asked for less of it: every animator draws its pops, zooms
    // and slides as cross-fades, on the same timing with the same end events.
    bool calmMotion() const { return calmMotion_; }
    void SetCalmMotion(bool calm) {
        if (calm != calmMotion_) {
            calmMotion_ = calm;
            MarkChanged();
        }
    }

    Component* FindComponent(ObjectId id) const;
    Node* FindNode(ObjectId id) const;
    // Frees destroyed nodes and components; the frame loop does it at the end of every frame.
    void CollectGarbage();

private:
    friend class Component;
    friend class Node;

    ObjectId Register(Node& node);
    ObjectId Register(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void DestroyComponent(Component& component);
    void Activated(Node& node);
    void Deactivated(Node& node);
    // Keeps a node taken out of the tree until the end of the frame.
    void Bury(std::unique_ptr<Node> node) { buried_.push_back(std::move(node)); }
    void Schedule(const Component& component, std::string_view method, float delay);
    RoutineHandle StartRoutine(Component& owner, std::unique_ptr<Routine> routine);
    void StopRoutines(const Component& owner) { scheduler_.StopRoutines(owner.id()); }
    void Report(std::string_view line) const { services_.diagnostics.Report(line); }

    void PausedFrame();
    void TellWatchers();
    std::vector<Component*> ActiveComponents() const;
    void RunStarts();
    void RunFixedSteps(double dt);
    void RunAnimations(double dt);

    Services services_;
    Vec2 canvas_;
    LoopSettings settings_;
    std::unique_ptr<Node> root_;
    bool launched_ = false;
    double clock_ = 0.0;
    double accumulator_ = 0.0;
    std::uint64_t frame_ = 0;
    float lastDt_ = 0.0f;
    int fixedStepsLastFrame_ = 0;
    std::uint64_t revision_ = 1;
    bool calmMotion_ = false;
    ObjectId nextId_ = 1;

    std::unordered_map<ObjectId, Node*> nodes_;
    std::unordered_map<ObjectId, Component*> components_;
    std::vector<ObjectId> pendingStarts_;
    std::vector<std::unique_ptr<Node>> buried_;
    std::vector<FrameFeeder*> feeders_;
    std::vector<FrameWatcher*> watchers_;
    std::vector<Touch> touches_;
    std::vector<Touch> nextTouches_;
    Scheduler scheduler_;
    InputRouter input_{*this};
};

// Every node in scene order (depth first, children in order), the root first.
std::vector<Node*> SceneOrder(Node& top);
// `top` and the nodes below it that are active themselves all the way down from `top`, in scene
// order. `top` is included whatever its own flag: a node being hidden has just cleared it.
std::vector<Node*> ActiveSubtree(Node& top);

// A button handler bound to a component by id: it does nothing once the component is gone.
template <class T, class F>
std::function<void()> BindTo(T& component, F call) {
    Scene* scene = &component.scene();
    const ObjectId id = component.id();
    return [scene, id, call] {
        if (auto* target = dynamic_cast<T*>(scene->FindComponent(id))) {
            call(*target);
        }
    };
}

}  // namespace snapsum

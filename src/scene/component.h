// The base of every game component: the lifecycle steps the scene calls, delayed calls of
// published methods by name, and routines.
//
// Lifecycle of a component (the scene's frame order is written down in scene.h):
//   Awake     once, when its node is first effectively active: at launch for nodes shown at
//             launch, otherwise inside the call that activates the node.
//   OnEnable  right after Awake, and again each time its node becomes effectively active
//             (also when an ancestor is shown). Runs inside the activating call.
//   Start     once, before its first Update: at launch for launch-time components (after every
//             launch-time Awake, in scene order), otherwise at the start of the next frame.
//   FixedUpdate, Update   while its node is effectively active and it has started.
//   OnDisable each time its node stops being effectively active; its routines are stopped first.
//   OnDestroy once, when it or its node is destroyed (at once; memory goes at the end of the
//   frame).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "scene/frame_due.h"

namespace snapsum {

class Node;
class Scene;
struct Services;

using ObjectId = std::uint64_t;

// A small object resumed once per frame until it says it is done.
class Routine {
public:
    virtual ~Routine() = default;
    // The first step, run at once when the routine is started. False ends the routine.
    virtual bool Begin() { return true; }
    // One step per frame from the frame after it was started. False ends the routine.
    virtual bool Resume(float dt) = 0;
    // Called once when the routine is stopped before it ended by itself: its component's node
    // went inactive, the component was destroyed, or the component stopped its routines.
    // A routine finishes cleanly here (a slide lands on its target).
    virtual void OnStopped() {}
};

// Names a running routine; stays valid (and harmless) after the routine has ended.
struct RoutineHandle {
    std::uint64_t id = 0;
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Node& node() const { return *node_; }
    Scene& scene() const;
    const Services& services() const;
    ObjectId id() const { return id_; }
    bool destroyed() const { return destroyed_; }
    // The type name shown in diagnostics.
    virtual std::string_view TypeName() const = 0;

    // Removes this component (not its node). Safe from inside its own steps.
    void Destroy();

    // Runs the published method `method` of this component once, `delay` seconds of frame time
    // from now, on a later frame. Never cancelled; runs even if the node is inactive then, as
    // long as the component exists.
    void Invoke(std::string_view method, float delay);

    // Starts a routine owned by this component; its Begin() runs at once. Refused (with a
    // diagnostic) while the node is not effectively active.
    RoutineHandle StartRoutine(std::unique_ptr<Routine> routine);
    // Stops this component's routines; each gets OnStopped().
    void StopRoutines();

    // Calls a published method by name; false (and a diagnostic) if there is none.
    bool CallPublished(std::string_view method);
    bool IsPublished(std::string_view method) const;

    // When this component next needs a frame for work it does in its steps: now while it counts
    // something on every frame (a countdown, a held press), a time on the scene's clock when
    // its work comes due then, never when it only answers to input and delayed calls (which the
    // scene knows of itself). A front end that sleeps when idle runs frames only when the scene,
    // asking every component, says so: one that forgets stands still in the window.
    virtual FrameDue NextFrameDue() const { return FrameDue::Never(); }

protected:
    // Makes `method` callable by name (delayed calls, animation end events).
    void Publish(std::string name, std::function<void()> method);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate(float /*dt*/) {}
    virtual void Update(float /*dt*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Scene;
    friend class Node;

    Node* node_ = nullptr;
    ObjectId id_ = 0;
    bool awoken_ = false;
    bool enabled_ = false;  // OnEnable ran and OnDisable has not since
    bool started_ = false;
    bool destroyed_ = false;
    std::map<std::string, std::function<void()>, std::less<>> published_;
};

}  // namespace snapsum

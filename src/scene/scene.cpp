#include "scene/scene.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace snapsum {

std::vector<Node*> SceneOrder(Node& top) {
    std::vector<Node*> order;
    std::vector<Node*> stack{&top};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        order.push_back(node);
        const std::vector<Node*> kids = node->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    return order;
}

namespace {

// `top` and the nodes below it that are active themselves all the way down from `top`, in scene
// order. `top` is included whatever its own flag: a node being hidden has just cleared it.
std::vector<Node*> ActiveSubtree(Node& top) {
    std::vector<Node*> order;
    std::vector<Node*> stack{&top};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        if (node != &top && (!node->activeSelf() || node->destroyed())) {
            continue;
        }
        order.push_back(node);
        const std::vector<Node*> kids = node->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    return order;
}

std::vector<Component*> ComponentsOf(const Node& node) {
    std::vector<Component*> list;
    list.reserve(node.components().size());
    for (const auto& c : node.components()) {
        list.push_back(c.get());
    }
    return list;
}

}  // namespace

Scene::Scene(Services services, LoopSettings settings)
    : services_(services), settings_(settings), root_(new Node(*this, nullptr, "", true)) {
    root_->id_ = Register(*root_);
}

Scene::~Scene() {
    // Every component gets its OnDestroy (singleton slots are emptied) before any memory goes.
    // Nothing wakes up any more: what an OnDestroy adds now is never created.
    launched_ = false;
    for (Node* node : SceneOrder(*root_)) {
        for (Component* c : ComponentsOf(*node)) {
            if (!c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
        }
    }
    routines_.clear();
}

ObjectId Scene::Register(Node& node) {
    const ObjectId id = nextId_++;
    nodes_.emplace(id, &node);
    return id;
}

ObjectId Scene::Register(Component& component) {
    const ObjectId id = nextId_++;
    components_.emplace(id, &component);
    return id;
}

Component* Scene::FindComponent(ObjectId id) const {
    const auto found = components_.find(id);
    return found == components_.end() ? nullptr : found->second;
}

Node* Scene::FindNode(ObjectId id) const {
    const auto found = nodes_.find(id);
    return found == nodes_.end() ? nullptr : found->second;
}

// --- Lifecycle -----------------------------------------------------------------------------

void Scene::Enable(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        if (c.destroyed_ || !c.node_->activeInHierarchy()) {
            return;
        }
    }
    if (!c.enabled_) {
        c.enabled_ = true;
        c.OnEnable();
    }
    // OnEnable may have hidden the node again: then the start waits for the next showing.
    if (c.enabled_ && !c.started_ && !c.destroyed_ &&
        std::find(pendingStarts_.begin(), pendingStarts_.end(), c.id_) == pendingStarts_.end()) {
        pendingStarts_.push_back(c.id_);
    }
}

void Scene::Disable(Component& c) {
    // Routines go even when OnEnable has not run yet (one started in Awake).
    StopRoutines(c);
    std::erase(pendingStarts_, c.id_);
    if (!c.enabled_) {
        return;
    }
    c.enabled_ = false;
    c.OnDisable();
}

void Scene::DestroyComponent(Component& c) {
    if (c.destroyed_) {
        return;
    }
    Disable(c);
    c.destroyed_ = true;
    components_.erase(c.id_);
    c.OnDestroy();
    MarkChanged();
}

void Scene::Activated(Node& top) {
    for (Node* node : ActiveSubtree(top)) {
        for (Component* c : ComponentsOf(*node)) {
            if (!node->activeInHierarchy()) {
                break;
            }
            if (!c->destroyed_) {
                Enable(*c);
            }
        }
    }
}

void Scene::Deactivated(Node& top) {
    for (Node* node : ActiveSubtree(top)) {
        for (Component* c : ComponentsOf(*node)) {
            if (!c->destroyed_) {
                Disable(*c);
            }
        }
    }
    // A press held on a button that went away ends without a release.
    for (auto it = pressed_.begin(); it != pressed_.end();) {
        const Node* node = FindNode(it->second);
        it = (node == nullptr || !node->activeInHierarchy()) ? pressed_.erase(it) : std::next(it);
    }
}

void Scene::Launch() {
    if (launched_) {
        return;
    }
    launched_ = true;
    Activated(*root_);
    // The start-up step: launch-time Start steps in scene order. A component created by one of
    // them is not a launch-time one: it starts with the first frame, like any created late.
    const std::unordered_set<ObjectId> launchTime(pendingStarts_.begin(), pendingStarts_.end());
    for (Node* node : SceneOrder(*root_)) {
        for (Component* c : ComponentsOf(*node)) {
            if (launchTime.contains(c->id_) && c->enabled_ && !c->started_ && !c->destroyed_ &&
                node->activeInHierarchy()) {
                c->started_ = true;
                c->Start();
            }
        }
    }
    std::erase_if(pendingStarts_, [this](ObjectId id) {
        const Component* c = FindComponent(id);
        return c == nullptr || c->started_;
    });
    CollectGarbage();
}

// --- The frame -----------------------------------------------------------------------------

void Scene::Frame(double dt) {
    if (!launched_) {
        Launch();
    }
    dt = std::isnan(dt) ? 0.0 : std::clamp(dt, 0.0, settings_.maxDt);
    ++frame_;
    clock_ += dt;
    lastDt_ = static_cast<float>(dt);
    touches_ = std::move(nextTouches_);
    nextTouches_.clear();

    RunStarts();
    RunFixedSteps(dt);
    DeliverEvents();
    for (Component* c : ActiveComponents()) {
        if (c->enabled_ && !c->destroyed_) {
            c->Update(lastDt_);
        }
    }
    RunDelayedCalls();
    RunRoutines(lastDt_);
    RunAnimations(dt);
    CollectGarbage();
}

void Scene::PausedFrame() {
    if (!launched_) {
        Launch();
    }
    touches_ = std::move(nextTouches_);
    nextTouches_.clear();
    fixedStepsLastFrame_ = 0;
    lastDt_ = 0.0f;
    DeliverEvents();
    CollectGarbage();
}

std::vector<Component*> Scene::ActiveComponents() const {
    std::vector<Component*> list;
    for (Node* node : ActiveSubtree(*root_)) {
        for (const auto& c : node->components_) {
            if (c->enabled_ && c->started_ && !c->destroyed_) {
                list.push_back(c.get());
            }
        }
    }
    return list;
}

void Scene::RunStarts() {
    std::vector<ObjectId> due;
    due.swap(pendingStarts_);
    for (const ObjectId id : due) {
        Component* c = FindComponent(id);
        // One whose node was hidden meanwhile is queued again when the node is shown.
        if (c == nullptr || c->started_ || !c->enabled_) {
            continue;
        }
        c->started_ = true;
        c->Start();
    }
}

void Scene::RunFixedSteps(double dt) {
    accumulator_ += dt;
    fixedStepsLastFrame_ = 0;
    const auto step = static_cast<float>(settings_.fixedStep);
    while (accumulator_ >= settings_.fixedStep - kClockSlack &&
           fixedStepsLastFrame_ < settings_.maxFixedSteps) {
        accumulator_ -= settings_.fixedStep;
        ++fixedStepsLastFrame_;
        for (Component* c : ActiveComponents()) {
            if (c->enabled_ && !c->destroyed_) {
                c->FixedUpdate(step);
            }
        }
    }
    // Whatever the cap left over is dropped, so a slow frame does not snowball.
    if (fixedStepsLastFrame_ == settings_.maxFixedSteps) {
        accumulator_ = 0.0;
    }
    accumulator_ = std::max(accumulator_, 0.0);
}

void Scene::DeliverEvents() {
    std::vector<PointerEvent> events;
    events.swap(events_);
    for (const PointerEvent& event : events) {
        if (event.kind == PointerEvent::Kind::press) {
            DeliverPress(event);
        } else {
            DeliverRelease(event);
        }
    }
}

Node* Scene::EventTarget(const PointerEvent& event) const {
    if (!event.path.empty()) {
        Node* node = Find(event.path);
        return node != nullptr && node->button() != nullptr ? node : nullptr;
    }
    return ButtonAt(event.position);
}

void Scene::DeliverPress(const PointerEvent& event) {
    Node* target = EventTarget(event);
    if (target == nullptr || !TakesPress(*target)) {
        return;
    }
    pressed_[event.pointer] = target->id();
    if (pressListener_) {
        pressListener_(*target);
    }
    // A copy: the handler may rebind or rebuild its own button.
    const std::function<void()> down = target->button()->onPointerDown;
    if (down) {
        down();
    }
}

void Scene::DeliverRelease(const PointerEvent& event) {
    const auto found = pressed_.find(event.pointer);
    if (found == pressed_.end()) {
        return;
    }
    Node* pressed = FindNode(found->second);
    pressed_.erase(found);
    if (pressed == nullptr || !pressed->activeInHierarchy() || pressed->button() == nullptr) {
        return;
    }
    // Copy the handlers: a handler may rebuild or destroy the button.
    const ObjectId id = pressed->id();
    const std::function<void()> up = pressed->button()->onPointerUp;
    const std::function<void()> click = pressed->button()->onClick;
    const bool over = EventTarget(event) == pressed;
    const bool takes = TakesPress(*pressed);
    if (up) {
        up();
    }
    // The up handler may have destroyed or hidden the button: then there is nothing to click.
    const Node* still = FindNode(id);
    if (over && takes && click && still != nullptr && still->activeInHierarchy()) {
        click();
    }
}

bool Scene::TakesPress(const Node& node) const {
    if (node.button() == nullptr || !node.activeInHierarchy()) {
        return false;
    }
    if (node.animator() != nullptr && !node.animator()->on()) {
        return false;
    }
    if (const Node* blocker = modal(); blocker != nullptr && blocker->activeInHierarchy()) {
        for (const Node* n = &node; n != nullptr; n = n->parent()) {
            if (n == blocker) {
                return true;
            }
        }
        return false;
    }
    return true;
}

Node* Scene::ButtonAt(Vec2 point) const {
    Node* top = nullptr;
    for (Node* node : ActiveSubtree(*root_)) {
        if (node->button() != nullptr && node->CanvasRect().Contains(point)) {
            top = node;  // later in scene order is drawn on top
        }
    }
    return top;
}

void Scene::Schedule(const Component& component, std::string_view method, float delay) {
    if (!component.IsPublished(method)) {
        Report(std::string(component.TypeName()) + " cannot delay '" + std::string(method) +
               "': no such published method");
        return;
    }
    delayedCalls_.push_back({clock_ + static_cast<double>(delay), nextSequence_++, frame_,
                             component.id(), std::string(method)});
}

void Scene::RunDelayedCalls() {
    std::vector<DelayedCall> due;
    auto firstLater = std::stable_partition(
        delayedCalls_.begin(), delayedCalls_.end(), [this](const DelayedCall& call) {
            return !(call.due <= clock_ + kClockSlack && call.frame < frame_);
        });
    std::move(firstLater, delayedCalls_.end(), std::back_inserter(due));
    delayedCalls_.erase(firstLater, delayedCalls_.end());
    std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (const DelayedCall& call : due) {
        if (Component* c = FindComponent(call.target)) {
            c->CallPublished(call.method);
        }
    }
}

RoutineHandle Scene::StartRoutine(Component& owner, std::unique_ptr<Routine> routine) {
    // From Awake on (OnEnable has not run then), while the node is effectively active.
    if (routine == nullptr || owner.destroyed_ || !owner.awoken_ ||
        !owner.node_->activeInHierarchy()) {
        Report(std::string(owner.TypeName()) + " cannot start a routine while it is inactive");
        return {};
    }
    const std::uint64_t id = nextSequence_++;
    routines_.push_back({id, owner.id(), frame_, std::move(routine)});
    // Begin() may start or stop routines itself: find ours again by id afterwards.
    Routine* started = routines_.back().routine.get();
    const bool goesOn = started->Begin();
    if (!goesOn) {
        for (auto& running : routines_) {
            if (running.id == id) {
                running.finished = true;
            }
        }
    }
    return {id};
}

void Scene::StopRoutines(const Component& owner) {
    // Mark first, then tell: OnStopped may start a new routine, which must not be stopped.
    std::vector<Routine*> stopped;
    for (auto& running : routines_) {
        if (running.owner == owner.id() && !running.finished) {
            running.finished = true;
            stopped.push_back(running.routine.get());
        }
    }
    for (Routine* routine : stopped) {
        routine->OnStopped();
    }
}

void Scene::RunRoutines(float dt) {
    // Index loop: a resumed routine may start another, which grows the vector.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].finished || routines_[i].frame >= frame_) {
            continue;
        }
        if (FindComponent(routines_[i].owner) == nullptr) {
            routines_[i].finished = true;
            continue;
        }
        Routine* routine = routines_[i].routine.get();
        const std::uint64_t id = routines_[i].id;
        const bool goesOn = routine->Resume(dt);
        if (!goesOn) {
            for (auto& running : routines_) {
                if (running.id == id) {
                    running.finished = true;
                }
            }
        }
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return r.finished; });
}

void Scene::RunAnimations(double dt) {
    struct Fired {
        ObjectId target;
        std::string method;
    };
    std::vector<Fired> fired;
    for (Node* node : ActiveSubtree(*root_)) {
        if (Animator* animator = node->animator(); animator != nullptr && animator->running()) {
            MarkChanged();
            if (const Animator::EndEvent* event = animator->Advance(dt)) {
                fired.push_back({event->target, event->method});
            }
        }
    }
    for (const Fired& event : fired) {
        if (Component* c = FindComponent(event.target)) {
            c->CallPublished(event.method);
        }
    }
}

void Scene::CollectGarbage() {
    for (Node* node : SceneOrder(*root_)) {
        std::erase_if(node->children_, [](const auto& child) { return child->destroyed_; });
        std::erase_if(node->components_, [](const auto& c) { return c->destroyed_; });
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return r.finished; });
}

bool Scene::HasPendingWork() const {
    if (!pendingStarts_.empty() || !delayedCalls_.empty() || !routines_.empty() ||
        !pressed_.empty()) {
        return true;
    }
    for (Node* node : ActiveSubtree(*root_)) {
        if (node->animator() != nullptr && node->animator()->running()) {
            return true;
        }
        for (const auto& c : node->components_) {
            if (c->enabled_ && !c->destroyed_ && c->WantsFrames()) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace snapsum

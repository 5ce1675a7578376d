#include "scene/scene.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace snapsum {

namespace {

// The children of `node` onto `stack`, the first on top; by index, since every frame walks the
// scene several times.
void PushChildren(const Node& node, std::vector<Node*>& stack) {
    for (std::size_t i = node.childCount(); i-- > 0;) {
        stack.push_back(node.child(i));
    }
}

}  // namespace

std::vector<Node*> SceneOrder(Node& top) {
    std::vector<Node*> order;
    std::vector<Node*> stack{&top};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        order.push_back(node);
        PushChildren(*node, stack);
    }
    return order;
}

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
        PushChildren(*node, stack);
    }
    return order;
}

namespace {

std::vector<Component*> ComponentsOf(const Node& node) {
    std::vector<Component*> list;
    list.reserve(node.components().size());
    for (const auto& c : node.components()) {
        list.push_back(c.get());
    }
    return list;
}

}  // namespace

Scene::Scene(Services services, Vec2 canvas, LoopSettings settings)
    : services_(services),
      canvas_(canvas),
      settings_(settings),
      root_(new Node(*this, nullptr, "", true)) {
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
    scheduler_.Clear();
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
    input_.ForgetHidden();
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

bool Scene::Covered() const {
    const Node* cover = modal();
    return cover != nullptr && cover->activeInHierarchy();
}

void Scene::Frame(double dt) {
    if (!launched_) {
        Launch();
    }
    for (FrameFeeder* feeder : feeders_) {
        feeder->BeforeFrame();
    }
    if (Covered()) {
        PausedFrame();
        return;
    }
    dt = std::isnan(dt) ? 0.0 : std::clamp(dt, 0.0, settings_.maxDt);
    ++frame_;
    clock_ += dt;
    lastDt_ = static_cast<float>(dt);
    touches_ = std::move(nextTouches_);
    nextTouches_.clear();

    RunStarts();
    RunFixedSteps(dt);
    input_.Deliver();
    for (Component* c : ActiveComponents()) {
        if (c->enabled_ && !c->destroyed_) {
            c->Update(lastDt_);
        }
    }
    scheduler_.RunDelayedCalls(clock_, frame_, [this](ObjectId target, const std::string& method) {
        if (Component* c = FindComponent(target)) {
            c->CallPublished(method);
        }
    });
    scheduler_.RunRoutines(lastDt_, frame_,
                           [this](ObjectId owner) { return FindComponent(owner) != nullptr; });
    RunAnimations(dt);
    CollectGarbage();
    TellWatchers();
}

void Scene::TellWatchers() {
    for (FrameWatcher* watcher : watchers_) {
        watcher->FrameEnded();
    }
}

void Scene::PausedFrame() {
    touches_ = std::move(nextTouches_);
    nextTouches_.clear();
    fixedStepsLastFrame_ = 0;
    lastDt_ = 0.0f;
    input_.Deliver();
    CollectGarbage();
    TellWatchers();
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
    // Who steps is worked out once: a step may hide a node (checked at each call), but no
    // component starts between two steps of one frame.
    std::vector<Component*> stepping;
    while (accumulator_ >= settings_.fixedStep - kClockSlack &&
           fixedStepsLastFrame_ < settings_.maxFixedSteps) {
        if (fixedStepsLastFrame_ == 0) {
            stepping = ActiveComponents();
        }
        accumulator_ -= settings_.fixedStep;
        ++fixedStepsLastFrame_;
        for (Component* c : stepping) {
            if (c->enabled_ && !c->destroyed_) {
                c->FixedUpdate(step);
            }
        }
    }
    // Whole steps the cap left over are dropped, so a slow frame does not snowball; what is
    // left of a step is kept, so a frame of exactly the cap's length loses nothing.
    if (fixedStepsLastFrame_ == settings_.maxFixedSteps &&
        accumulator_ >= settings_.fixedStep - kClockSlack) {
        accumulator_ = 0.0;
    }
    accumulator_ = std::max(accumulator_, 0.0);
}

void Scene::Schedule(const Component& component, std::string_view method, float delay) {
    if (!component.IsPublished(method)) {
        Report(std::string(component.TypeName()) + " cannot delay '" + std::string(method) +
               "': no such published method");
        return;
    }
    scheduler_.Schedule(component.id(), std::string(method), clock_ + static_cast<double>(delay),
                        frame_);
}

RoutineHandle Scene::StartRoutine(Component& owner, std::unique_ptr<Routine> routine) {
    // From Awake on (OnEnable has not run then), while the node is effectively active.
    if (routine == nullptr || owner.destroyed_ || !owner.awoken_ ||
        !owner.node_->activeInHierarchy()) {
        Report(std::string(owner.TypeName()) + " cannot start a routine while it is inactive");
        return {};
    }
    return scheduler_.StartRoutine(owner.id(), frame_, std::move(routine));
}

void Scene::RunAnimations(double dt) {
    struct Fired {
        ObjectId target;
        std::string method;
    };
    std::vector<Fired> fired;
    for (Node* node : ActiveSubtree(*root_)) {
        if (Animator* animator = node->animator(); animator != nullptr && animator->running()) {
            // A step that leaves the look as it was (the held share of a way out) changes
            // nothing to draw.
            const float scale = animator->Scale();
            const float alpha = animator->Alpha();
            const Vec2 offset = animator->Offset();
            const Animator::EndEvent* event = animator->Advance(dt);
            if (event != nullptr || !animator->running() || animator->Scale() != scale ||
                animator->Alpha() != alpha || animator->Offset().x != offset.x ||
                animator->Offset().y != offset.y) {
                MarkChanged();
            }
            if (event != nullptr) {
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
    buried_.clear();
    for (Node* node : SceneOrder(*root_)) {
        std::erase_if(node->components_, [](const auto& c) { return c->destroyed_; });
    }
    scheduler_.CollectFinished();
}

FrameDue Scene::NextFrameDue() const {
    if (!launched_ || input_.HasQueued() || !nextTouches_.empty()) {
        return FrameDue::Now();
    }
    FrameDue due = FrameDue::Never();
    for (const FrameFeeder* feeder : feeders_) {
        due = due.Or(feeder->NextFrameDue());
    }
    // Under a modal no scene time passes: nothing timed on the clock can come due.
    if (Covered()) {
        return due.now() ? due : FrameDue::Never();
    }
    if (!pendingStarts_.empty() || scheduler_.HasRoutines()) {
        return FrameDue::Now();
    }
    if (const auto call = scheduler_.EarliestCall()) {
        due = due.Or(FrameDue::At(*call));
    }
    for (Node* node : ActiveSubtree(*root_)) {
        if (node->animator() != nullptr && node->animator()->running()) {
            return FrameDue::Now();
        }
        for (const auto& c : node->components_) {
            if (c->enabled_ && c->started_ && !c->destroyed_) {
                due = due.Or(c->NextFrameDue());
            }
        }
    }
    // What is due by now runs in the next frame.
    if (due.kind == FrameDue::Kind::at && due.time <= clock_ + kClockSlack) {
        return FrameDue::Now();
    }
    return due;
}

}  // namespace snapsum

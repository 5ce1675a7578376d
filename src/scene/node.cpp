/*
 * Holds the behaviour behind the scene tree: widget values that mark the scene changed, the
 * animator's clock and looks, node lifetime, and the placement of nodes on the canvas. The tree
 * calls back into the scene, which registers ids, runs the activation steps once it is launched,
 * and keeps destroyed nodes until they can be freed. Animation never alters the layout rectangle:
 * Advance moves the progress, Shown turns it into what is seen, and Scale, Alpha and Offset are
 * folded into a node's placement by PlacedAt. Placements are worked out from the root down, each
 * from its parent's.
 */
#include "scene/node.h"

#include <algorithm>
#include <cmath>

#include "scene/scene.h"

namespace snapsum {

void Widget::Changed() const {
    owner_->scene().MarkChanged();
}

void Text::SetText(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        Changed();
    }
}

void Image::SetPicture(std::string picture) {
    if (picture != picture_) {
        picture_ = std::move(picture);
        Changed();
    }
}

void Image::SetColour(Colour colour) {
    if (!(colour == colour_)) {
        colour_ = colour;
        Changed();
    }
}

void Slider::SetValue(float value) {
    if (value != value_) {
        value_ = value;
        Changed();
    }
}

void Button::SetHeld(bool held) {
    if (held != held_) {
        held_ = held;
        Changed();
    }
}

// --- Animator ------------------------------------------------------------------------------

void Animator::SetBool(std::string_view name, bool value) {
    if (name == kOn) {
        // Tested before the comparison with on_, so setting "On" true on a hidden panel also ends
        // an animation already under way, without its event.
        if (value && restsShownWhileHidden && !owner().activeInHierarchy()) {
            Rest(true);
        } else if (value != on_) {
            on_ = value;
            // Needed when "On" flips twice between two steps: progress is then still 1 with "On"
            // true, and only pending_ makes running() true, so the next Advance ends the animation
            // and returns its event.
            pending_ = true;
            Changed();
        }
        return;
    }
    // Other parameters are only stored for GetBool; they start no animation and do not mark the
    // scene changed.
    for (auto& [key, stored] : others_) {
        if (key == name) {
            stored = value;
            return;
        }
    }
    others_.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    if (name == kOn) {
        return on_;
    }
    for (const auto& [key, stored] : others_) {
        if (key == name) {
            return stored;
        }
    }
    // A parameter that was never set reads as false, while "On" starts out true.
    return false;
}

// With pending_ cleared and progress at its end, running() is false, so Advance returns null and
// the event of an interrupted animation is dropped.
void Animator::Rest(bool on) {
    on_ = on;
    pending_ = false;
    progress_ = on ? 1.0 : 0.0;
    Changed();
}

// The target is kept by id, not by pointer. The id is given in Node::Attach, so the component must
// be on a node before it is named here. An empty method means no event.
void Animator::SetEndOfIn(const Component& target, std::string method) {
    endOfIn_ = {target.id(), std::move(method)};
}

void Animator::SetEndOfOut(const Component& target, std::string method) {
    endOfOut_ = {target.id(), std::move(method)};
}

// The pointer returned points into this animator, so it is good only while the animator lives, and
// a later SetEndOfIn or SetEndOfOut changes what it shows.
const Animator::EndEvent* Animator::Advance(double dt) {
    // A hair of slack so that, say, 15 frames of 1/60 s end a 0.25 s animation.
    constexpr double kSlack = 1e-6;
    if (!running()) {
        return nullptr;
    }
    if (on_) {
        const double length = std::max(static_cast<double>(inSeconds), 0.0);
        // Progress carries on from where it stands, so a reversal takes only its share of the
        // time: turned off at 0.5 with outSeconds 0.2, the way out ends after 0.1 s. A length of
        // zero or less ends on the first step.
        progress_ = length <= 0.0 ? 1.0 : progress_ + dt / length;
        if (progress_ >= 1.0 - kSlack) {
            progress_ = 1.0;
            pending_ = false;
            return endOfIn_.method.empty() ? nullptr : &endOfIn_;
        }
    } else {
        const double length = std::max(static_cast<double>(outSeconds), 0.0);
        progress_ = length <= 0.0 ? 0.0 : progress_ - dt / length;
        if (progress_ <= kSlack) {
            progress_ = 0.0;
            pending_ = false;
            return endOfOut_.method.empty() ? nullptr : &endOfOut_;
        }
    }
    return nullptr;
}

namespace {

float Smooth(float p) {
    return p * p * (3.0f - 2.0f * p);
}

// Overshoots a little on the way in, so buttons pop.
float BackOut(float p) {
    constexpr float c = 1.6f;
    const float q = p - 1.0f;
    return 1.0f + (c + 1.0f) * q * q * q + c * q * q;
}

}  // namespace

float Animator::Shown() const {
    const float p = progress();
    // On the way out, the held share of the animation keeps the node as it is; held all the way,
    // it is gone at the end.
    if (!on_ && holdShare >= 1.0f) {
        return p > 0.0f ? 1.0f : 0.0f;
    }
    if (!on_ && holdShare > 0.0f) {
        // With holdShare 0.6 the node looks untouched until progress falls to 0.4, then the rest
        // is stretched over the full range: p = 0.2 shows as 0.5.
        return std::min(1.0f, p / (1.0f - holdShare));
    }
    return p;
}

bool Animator::Calm() const {
    return owner().scene().calmMotion();
}

float Animator::Scale() const {
    const float p = Shown();
    if (look != AnimationLook::pop || Calm()) {
        return 1.0f;
    }
    // The floor at 0 keeps rounding near p = 0 from giving a negative scale, which would mirror
    // the node.
    return on_ ? std::max(BackOut(p), 0.0f) : Smooth(p);
}

float Animator::Alpha() const {
    const float p = Shown();
    // Calm motion replaces pops and slides alike with a fade, so even slideLeft, otherwise opaque
    // throughout, changes its alpha here.
    if (Calm() && look != AnimationLook::none) {
        return Smooth(p);
    }
    switch (look) {
        case AnimationLook::pop:
            // A pop is fully opaque from the halfway point, so its overshoot is seen at full
            // strength.
            return std::min(1.0f, p * 2.0f);
        case AnimationLook::fade:
        case AnimationLook::slideDown:
            return Smooth(p);
        case AnimationLook::none:
        case AnimationLook::slideLeft:
            return 1.0f;
    }
    return 1.0f;
}

Vec2 Animator::Offset() const {
    if (Calm()) {
        return {};
    }
    const float away = 1.0f - Smooth(Shown());
    switch (look) {
        case AnimationLook::slideLeft:
            return {-away * owner().scene().canvas().x, 0.0f};
        case AnimationLook::slideDown:
            // With y pointing down, the node sinks up to 240 units on its way out and rises from
            // there on its way in.
            return {0.0f, away * 240.0f};
        default:
            return {};
    }
}

// --- Node ----------------------------------------------------------------------------------

Node::Node(Scene& scene, Node* parent, std::string name, bool active)
    : scene_(&scene), parent_(parent), name_(std::move(name)), active_(active) {}

Node::~Node() = default;

// The root gives an empty path, so its name is left out and the result can be passed to Find on
// the root.
std::string Node::path() const {
    if (parent_ == nullptr) {
        return {};
    }
    const std::string above = parent_->path();
    return above.empty() ? name_ : above + "/" + name_;
}

bool Node::activeInHierarchy() const {
    for (const Node* node = this; node != nullptr; node = node->parent_) {
        if (!node->active_ || node->destroyed_) {
            return false;
        }
    }
    return true;
}

void Node::SetActive(bool active) {
    if (destroyed_ || active == active_) {
        return;
    }
    // Compared before and after the flag changes, because under an inactive ancestor the flag is
    // stored but nothing is shown or hidden, and so no steps run. The flag is set before the scene
    // is called, so those steps already see the new state.
    const bool was = activeInHierarchy();
    active_ = active;
    scene_->MarkChanged();
    const bool is = activeInHierarchy();
    if (was == is || !scene_->launched()) {
        return;
    }
    if (is) {
        scene_->Activated(*this);
    } else {
        scene_->Deactivated(*this);
    }
}

std::vector<Node*> Node::children() const {
    std::vector<Node*> live;
    if (destroyed_) {
        return live;
    }
    live.reserve(children_.size());
    for (const auto& c : children_) {
        live.push_back(c.get());
    }
    return live;
}

// Inactive nodes are found too. Among siblings of the same name the first wins, and an empty path
// gives this node itself.
Node* Node::Find(std::string_view path) const {
    const Node* node = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Node* next = nullptr;
        for (const auto& c : node->children_) {
            if (!c->destroyed_ && c->name_ == name) {
                next = c.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        node = next;
    }
    return const_cast<Node*>(node);
}

Node& Node::AddChild(std::string name, bool active) {
    auto owned = std::unique_ptr<Node>(new Node(*scene_, this, std::move(name), active));
    Node& node = *owned;
    // The list holds pointers to the nodes, so the reference returned stays good when the list
    // grows.
    children_.push_back(std::move(owned));
    node.id_ = scene_->Register(node);
    if (destroyed_) {
        // Added to a node on its way out (from an OnDestroy): it goes with it.
        node.destroyed_ = true;
        scene_->nodes_.erase(node.id_);
        return node;
    }
    scene_->MarkChanged();
    if (scene_->launched() && node.activeInHierarchy()) {
        scene_->Activated(node);
    }
    return node;
}

void Node::Destroy() {
    if (destroyed_ || parent_ == nullptr) {
        return;
    }
    // Deactivation comes first, while the node is still in the tree and its id can still be looked
    // up.
    if (activeInHierarchy()) {
        scene_->Deactivated(*this);
    }
    MarkDestroyed();
    // Out of the tree now; its memory goes at the end of the frame, so the steps running still
    // hold it safely.
    auto& siblings = parent_->children_;
    const auto self = std::find_if(siblings.begin(), siblings.end(),
                                   [this](const auto& c) { return c.get() == this; });
    if (self != siblings.end()) {
        // Ownership is taken out before the erase, which would otherwise delete the node on the
        // spot.
        std::unique_ptr<Node> owned = std::move(*self);
        siblings.erase(self);
        scene_->Bury(std::move(owned));
    }
    scene_->MarkChanged();
}

namespace {

// Children before their parent, in order.
void CollectPostOrder(Node& node, std::vector<Node*>& order) {
    for (Node* child : node.children()) {
        CollectPostOrder(*child, order);
    }
    order.push_back(&node);
}

}  // namespace

void Node::MarkDestroyed() {
    // The whole subtree is marked first, so whatever an OnDestroy adds to it is born destroyed
    // and no loop below walks a list that grows.
    std::vector<Node*> doomed;
    // Must come before the marking, since children() is empty for a destroyed node and the subtree
    // would be missed.
    CollectPostOrder(*this, doomed);
    for (Node* node : doomed) {
        node->destroyed_ = true;
        scene_->nodes_.erase(node->id_);
    }
    for (Node* node : doomed) {
        // Attach still appends to components_ on a destroyed node, so the pointers are copied to
        // keep this walk valid if a step adds a component.
        std::vector<Component*> components;
        for (const auto& component : node->components_) {
            components.push_back(component.get());
        }
        for (Component* component : components) {
            scene_->DestroyComponent(*component);
        }
    }
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Node and id are set before Enable, so the component's first steps can already use both.
    c.node_ = this;
    components_.push_back(std::move(component));
    c.id_ = scene_->Register(c);
    if (destroyed_) {
        // Added to a node on its way out: never created, gone with the node.
        c.destroyed_ = true;
        scene_->components_.erase(c.id_);
        return;
    }
    if (scene_->launched() && activeInHierarchy()) {
        scene_->Enable(c);
    }
}

// Adding a second widget of the same kind, here or in the Add methods below, deletes the first,
// and pointers to it become invalid.
Text& Node::AddText(std::string text) {
    text_ = std::make_unique<Text>(*this);
    text_->SetText(std::move(text));
    return *text_;
}

Image& Node::AddImage(std::string picture, Colour colour) {
    image_ = std::make_unique<Image>(*this);
    image_->SetPicture(std::move(picture));
    image_->SetColour(colour);
    return *image_;
}

Slider& Node::AddSlider(float value) {
    slider_ = std::make_unique<Slider>(*this);
    slider_->SetValue(value);
    return *slider_;
}

Button& Node::AddButton() {
    button_ = std::make_unique<Button>(*this);
    return *button_;
}

Animator& Node::AddAnimator(AnimationLook look, float seconds) {
    animator_ = std::make_unique<Animator>(*this);
    animator_->look = look;
    animator_->inSeconds = seconds;
    animator_->outSeconds = seconds;
    return *animator_;
}

Node::Placement Node::CanvasPlacement() const {
    return {{{0.0f, 0.0f}, scene_->canvas()}, {}, 1.0f};
}

Node::Placement Node::PlacedIn(const Placement& parent) const {
    return PlacedAt(parent, rect.position);
}

Node::Placement Node::PlacedAt(const Placement& parent, Vec2 position) const {
    // In a 400 x 200 parent at the origin, a centred 100 x 40 node at position (10, 20) has its
    // anchor point at (200, 100) and its top-left corner at (160, 100).
    const Vec2 anchorPoint = parent.layout.min + parent.layout.size * rect.anchor;
    Placement placed{{anchorPoint + position - rect.size * rect.pivot, rect.size},
                     parent.toCanvas,
                     parent.alpha};
    if (animator_ != nullptr) {
        // Scale about the node's own pivot, then shift.
        const Vec2 pivot = placed.layout.min + placed.layout.size * rect.pivot;
        const float s = animator_->Scale();
        // The term pivot - pivot * s keeps the pivot still: at 200 with s = 0.5 it is 100, and 200
        // * 0.5 + 100 is 200 again.
        placed.toCanvas = parent.toCanvas.After({s, pivot - pivot * s + animator_->Offset()});
        placed.alpha *= animator_->Alpha();
    }
    return placed;
}

void Node::SetMove(std::optional<Move> move) {
    move_ = move;
    scene_->MarkChanged();
}

Node::Drawn Node::DrawnIn(const Placement& parent) const {
    Drawn drawn;
    drawn.at[0] = PlacedIn(parent);
    if (!move_ || !scene_->calmMotion()) {
        return drawn;
    }
    // The share of the way from `from` to `to` that rect.position has come, 0..1.
    const Vec2 way = move_->to - move_->from;
    const float length = way.x * way.x + way.y * way.y;
    // A move whose two places coincide has no direction to measure along and would divide by zero,
    // so the node is drawn once, where it is.
    if (!(length > 0.0f)) {
        return drawn;
    }
    const Vec2 come = rect.position - move_->from;
    // The position is projected onto the way: from (0, 0) to (100, 0), a node at (25, 0) gives
    // 2500 / 10000 = 0.25, so the two places get 0.75 and 0.25 of the alpha. Clamping keeps an
    // overshoot from giving a negative alpha.
    const float share = std::clamp((come.x * way.x + come.y * way.y) / length, 0.0f, 1.0f);
    drawn.at[0] = PlacedAt(parent, move_->from);
    drawn.at[0].alpha *= 1.0f - share;
    drawn.at[1] = PlacedAt(parent, move_->to);
    drawn.at[1].alpha *= share;
    drawn.count = 2;
    return drawn;
}

// Climbs to the root on each call; a walk over the whole tree should hand placements down through
// PlacedIn instead. The root's own rect and animator are not used.
Node::Placement Node::Place() const {
    return parent_ == nullptr ? CanvasPlacement() : PlacedIn(parent_->Place());
}

Rect Node::CanvasRect() const {
    const Placement placed = Place();
    return placed.toCanvas.Apply(placed.layout);
}

}  // namespace snapsum

// The scene's one node type: scene objects and view nodes alike. A node has a name, an active
// flag, ordered children, an anchored rectangle on the layout canvas, optional widgets (text,
// image, slider, button, animator) and components. A node owns its children and components.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "scene/component.h"
#include "scene/geometry.h"

namespace snapsum {

class Scene;
class Node;

// Where a node sits inside its parent's rectangle, in layout units (x right, y down).
// The pivot point of the node lies at `position` from the anchor point of the parent.
struct RectTransform {
    Vec2 anchor{0.5f, 0.5f};  // point of the parent, as a fraction of its size
    Vec2 pivot{0.5f, 0.5f};   // point of this node, as a fraction of its size
    Vec2 position;            // pivot minus anchor point
    Vec2 size;
};

enum class TextAlign : std::uint8_t { centre, left, right };

// Widgets mark the scene changed when a visible value changes, so a front end redraws only then.
class Widget {
public:
    explicit Widget(Node& owner) : owner_(&owner) {}
    Node& owner() const { return *owner_; }

protected:
    void Changed() const;

private:
    Node* owner_;
};

class Text : public Widget {
public:
    using Widget::Widget;
    const std::string& text() const { return text_; }
    void SetText(std::string text);

    // Look, set by the scene.
    float fontSize = 80.0f;  // layout units
    Colour colour = Colour::Bytes(40, 44, 52);
    TextAlign align = TextAlign::centre;
    bool bold = false;

private:
    std::string text_;
};

class Image : public Widget {
public:
    using Widget::Widget;
    const std::string& picture() const { return picture_; }
    void SetPicture(std::string picture);
    const Colour& colour() const { return colour_; }
    void SetColour(Colour colour);

    // Look: the corner radius of the filled shape behind the picture, in layout units (half the
    // side of a square makes a disc), and an outline drawn just inside its edge, where it would
    // not stand out from what it sits on by its fill alone.
    float cornerRadius = 0.0f;
    Colour outline{0.0f, 0.0f, 0.0f, 0.0f};
    float outlineWidth = 0.0f;

private:
    std::string picture_;
    Colour colour_;
};

class Slider : public Widget {
public:
    using Widget::Widget;
    // 0..1 in play; a value slightly below 0 (the countdown's last tick) is kept as written.
    float value() const { return value_; }
    void SetValue(float value);

    Colour fill = Colour::Bytes(255, 183, 77);
    Colour track = Colour::Bytes(226, 230, 238);

private:
    float value_ = 1.0f;
};

// Handlers are bound, with their arguments, when the scene is built.
class Button : public Widget {
public:
    using Widget::Widget;
    std::function<void()> onClick;          // press and release on this button
    std::function<void()> onPointerDown;    // the press was taken
    std::function<void()> onPointerUp;      // the release of a press this button took
    std::function<void()> onPointerCancel;  // instead of onPointerUp: a swipe, no click
    // What a screen reader calls the button, in the game's own text (the reader says its signs in
    // words). Asked each time it is read, so a name can follow what the button shows; unset, the
    // button is called by its labels.
    std::function<std::string()> name;

    // True between the press it took and its release: the view shows it pressed in.
    bool held() const { return held_; }
    void SetHeld(bool held);

private:
    bool held_ = false;
};

// How an "On" animation looks; the timing is the animator's, the look the scene's.
enum class AnimationLook : std::uint8_t { none, pop, fade, slideLeft, slideDown };

// Boolean parameters by name. "On" true plays the node in, false plays it out; the length of
// each belongs to the node. An animation may end with an event that calls a published method.
// Every change of "On" plays to its end and fires its event, from whatever progress it starts.
class Animator : public Widget {
public:
    static constexpr std::string_view kOn = "On";

    using Widget::Widget;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    bool on() const { return on_; }
    // 0 fully out, 1 fully in.
    float progress() const { return static_cast<float>(progress_); }
    bool running() const { return pending_ || (on_ ? progress_ < 1.0 : progress_ > 0.0); }
    // Puts "On" at rest at once, with no animation and no event (scene set-up).
    void Rest(bool on);

    void SetEndOfIn(const Component& target, std::string method);
    void SetEndOfOut(const Component& target, std::string method);

    // The look at the current progress, for hit testing and drawing; under the scene's calm
    // motion a cross-fade (scale 1, no offset, the alpha following the progress).
    float Scale() const;
    float Alpha() const;
    Vec2 Offset() const;

    float inSeconds = 0.2f;
    float outSeconds = 0.2f;
    AnimationLook look = AnimationLook::pop;
    // The share of the way out for which the node stays as it is before it goes (a button
    // showing how it was answered); 1: it stays as it is until the way out ends, then is gone.
    float holdShare = 0.0f;
    // A screen panel rests shown whenever it is shown: "On" set true while its node is hidden
    // puts it at rest at once, so every showing looks like the first and a press in its first
    // frame plays a whole exit.
    bool restsShownWhileHidden = false;

private:
    friend class Scene;
    struct EndEvent {
        ObjectId target = 0;
        std::string method;
    };
    // Advances by dt; returns the end event due, if this step ended the animation.
    const EndEvent* Advance(double dt);
    // How far in the look shows it, 0..1: the progress, but held on the way out.
    float Shown() const;
    bool Calm() const;

    bool on_ = true;
    bool pending_ = false;  // "On" changed and that animation has not ended yet
    double progress_ = 1.0;
    EndEvent endOfIn_;
    EndEvent endOfOut_;
    std::vector<std::pair<std::string, bool>> others_;
};

class Node {
public:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    const std::string& name() const { return name_; }
    Node* parent() const { return parent_; }
    Scene& scene() const { return *scene_; }
    ObjectId id() const { return id_; }
    // Names from the root's children down, joined by '/'.
    std::string path() const;

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Activating runs the Awake and OnEnable steps of the subtree before it returns.
    void SetActive(bool active);

    // Live children in order; destroyed ones are gone at once. A destroyed node leaves its
    // parent's list at once (Destroy), so the list holds only live children, except below a
    // destroyed node, whose subtree is all destroyed. Inline: every frame walks the scene by
    // these several times.
    std::size_t childCount() const { return destroyed_ ? 0 : children_.size(); }
    Node* child(std::size_t index) const {
        return !destroyed_ && index < children_.size() ? children_[index].get() : nullptr;
    }
    std::vector<Node*> children() const;
    // A path of child names relative to this node, e.g. "Play/Answers/2".
    Node* Find(std::string_view path) const;

    Node& AddChild(std::string name, bool active = true);
    // Destroys this node, its subtree and their components. Safe from inside their own steps.
    void Destroy();
    bool destroyed() const { return destroyed_; }

    RectTransform rect;
    // Whether the node itself, and so its subtree, survives a change of scene.
    bool persistent = false;

    Text* text() const { return text_.get(); }
    Image* image() const { return image_.get(); }
    Slider* slider() const { return slider_.get(); }
    Button* button() const { return button_.get(); }
    Animator* animator() const { return animator_.get(); }
    Text& AddText(std::string text = {});
    Image& AddImage(std::string picture = {}, Colour colour = {});
    Slider& AddSlider(float value = 1.0f);
    Button& AddButton();
    Animator& AddAnimator(AnimationLook look = AnimationLook::pop, float seconds = 0.2f);

    // Creates a component on this node. On an active node of a launched scene its Awake and
    // OnEnable run before this returns.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        Attach(std::move(owned));
        return component;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (!component->destroyed()) {
                if (auto* found = dynamic_cast<T*>(component.get())) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Where a node sits: its rectangle in canvas units before any animation, what the animations
    // of the node and its ancestors do to it (it is drawn at toCanvas.Apply(layout)), and the
    // product of their alphas.
    struct Placement {
        Rect layout;
        Similarity toCanvas;
        float alpha = 1.0f;
    };
    // The root's placement: the whole canvas, unanimated.
    Placement CanvasPlacement() const;
    // This node's placement given its parent's, so a walk down the tree works each out once.
    Placement PlacedIn(const Placement& parent) const;
    Placement Place() const;

    Rect LayoutRect() const { return Place().layout; }
    Similarity ToCanvas() const { return Place().toCanvas; }
    float Alpha() const { return Place().alpha; }
    // The rectangle as drawn and hit-tested.
    Rect CanvasRect() const;

    // A move of the node from one resting place to another (rect.position from `from` to `to`),
    // set by what moves it for as long as the move runs. Under the scene's calm motion the node
    // is drawn at the two places and never between them, the one it leaves fading out as the
    // one it goes to fades in, by the share of the way rect.position has come. Where the node
    // is, and so where it is hit-tested, stays rect.position.
    struct Move {
        Vec2 from;
        Vec2 to;
    };
    void SetMove(std::optional<Move> move);
    const std::optional<Move>& move() const { return move_; }
    // Where the node is drawn given its parent's placement: once, at PlacedIn(parent); or under
    // calm motion while it moves, at the place it leaves and the place it goes to, each with its
    // share of the alpha.
    struct Drawn {
        Placement at[2];
        int count = 1;
    };
    Drawn DrawnIn(const Placement& parent) const;

private:
    friend class Scene;
    Node(Scene& scene, Node* parent, std::string name, bool active);
    void Attach(std::unique_ptr<Component> component);
    void MarkDestroyed();
    // PlacedIn, with the node's rect.position taken to be `position`.
    Placement PlacedAt(const Placement& parent, Vec2 position) const;

    Scene* scene_;
    Node* parent_;
    std::string name_;
    ObjectId id_ = 0;
    bool active_ = true;
    bool destroyed_ = false;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::unique_ptr<Text> text_;
    std::unique_ptr<Image> image_;
    std::unique_ptr<Slider> slider_;
    std::unique_ptr<Button> button_;
    std::unique_ptr<Animator> animator_;
    std::optional<Move> move_;
};

}  // namespace snapsum

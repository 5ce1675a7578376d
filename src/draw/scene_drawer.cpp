/*
 * Paints a node tree depth first, a parent before its children, so later nodes land on top of
 * earlier ones. Placements are handed down the recursion as arguments, and the painter's stacks
 * are back as they were after each node's own widgets. A second walk, which paints nothing, looks
 * for the colour to show behind the canvas.
 */
#include "draw/scene_drawer.h"

#include <algorithm>

#include "scene/scene.h"

namespace snapsum {

namespace {

// A held button is drawn pressed in: its fill darker.
constexpr float kHeldShade = 0.82f;

Colour Shaded(Colour colour, float shade) {
    return {colour.r * shade, colour.g * shade, colour.b * shade, colour.a};
}

void DrawImage(const Image& image, bool held, Rect box, Painter& painter,
               const PictureLibrary& pictures) {
    const Colour fill = held ? Shaded(image.colour(), kHeldShade) : image.colour();
    // With a 40 x 40 box, a corner radius of 20 or more makes a disc (20 * 2 >= 40); a 40 x 30 box
    // never does.
    const float side = std::min(box.size.x, box.size.y);
    // A disc is drawn as one, so no seam of a rectangle's pieces can show.
    const bool disc = box.size.x == box.size.y && image.cornerRadius * 2.0f >= side;
    if (disc) {
        painter.FillCircle(box.centre(), side * 0.5f, fill);
    } else {
        painter.FillRoundedRect(box, image.cornerRadius, fill);
    }
    if (image.outline.a > 0.0f && image.outlineWidth > 0.0f) {
        // Strokes are centred on their path, so the path is moved in by half the width to keep the
        // outline inside the box: a 40-unit disc with w = 4 is stroked at radius 18, covering 16
        // to 20.
        const float w = image.outlineWidth;
        if (disc) {
            painter.StrokeCircle(box.centre(), (side - w) * 0.5f, w, image.outline);
        } else {
            const Rect inside{box.min + Vec2{w, w} * 0.5f, box.size - Vec2{w, w}};
            painter.StrokeRoundedRect(inside, std::max(0.0f, image.cornerRadius - w * 0.5f), w,
                                      image.outline);
        }
    }
    // An empty std::function throws when called, so a caller without pictures gets the plain
    // shapes.
    if (!image.picture().empty() && pictures) {
        pictures(image.picture(), painter, box, fill);
    }
}

void DrawSlider(const Slider& slider, Rect box, Painter& painter) {
    const float radius = std::min(box.size.x, box.size.y) * 0.5f;
    painter.FillRoundedRect(box, radius, slider.track);
    // For a box 200 wide, a value of 0.25 fills 50 and a value of 3 fills 200.
    const float filled = box.size.x * std::clamp(slider.value(), 0.0f, 1.0f);
    if (filled > 0.0f) {
        painter.FillRoundedRect({box.min, {filled, box.size.y}}, radius, slider.fill);
    }
}

void DrawWidgets(const Node& node, Rect box, Painter& painter, const PictureLibrary& pictures) {
    if (const Image* image = node.image()) {
        DrawImage(*image, node.button() != nullptr && node.button()->held(), box, painter,
                  pictures);
    }
    if (const Slider* slider = node.slider()) {
        DrawSlider(*slider, box, painter);
    }
    if (const Text* text = node.text()) {
        painter.DrawText(text->text(), box, text->fontSize, text->colour, text->align, text->bold);
    }
}

// Each node's placement is worked out from its parent's on the way down.
void DrawSubtree(const Node& node, const Node::Placement& placed, Painter& painter,
                 const PictureLibrary& pictures) {
    if (!node.activeSelf()) {
        return;
    }
    // Children inherit both, so nothing below can show either.
    if (placed.toCanvas.scale <= 0.0f || placed.alpha <= 0.0f) {
        return;
    }
    {
        // The scope ends before the children are drawn: their placements already map to the
        // canvas, so drawing them inside it would apply this transform and alpha twice.
        const PaintScope scope(painter, placed.toCanvas, placed.alpha);
        DrawWidgets(node, placed.layout, painter, pictures);
    }
    // By index: a frame draws every node, and a list of the children would be made for each.
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        const Node* child = node.child(i);
        const Node::Drawn drawn = child->DrawnIn(placed);
        // One child may be drawn at several placements, its whole subtree each time, or not at all
        // when the count is 0.
        for (int at = 0; at < drawn.count; ++at) {
            DrawSubtree(*child, drawn.at[at], painter, pictures);
        }
    }
}

// An edge up to half a canvas unit short still counts as covering.
bool CoversCanvas(const Node::Placement& placed, Vec2 canvas) {
    constexpr float kSlack = 0.5f;
    const Rect r = placed.toCanvas.Apply(placed.layout);
    return r.min.x <= kSlack && r.min.y <= kSlack && r.max().x >= canvas.x - kSlack &&
           r.max().y >= canvas.y - kSlack;
}

void FindBackdrop(const Node& node, const Node::Placement& placed, Colour& found) {
    if (!node.activeSelf() || placed.alpha < 1.0f) {
        return;
    }
    if (const Image* image = node.image(); image != nullptr && image->colour().a >= 1.0f) {
        if (CoversCanvas(placed, node.scene().canvas())) {
            // Later matches overwrite earlier ones, so the last in drawing order, the topmost,
            // wins.
            found = image->colour();
        }
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        const Node* child = node.child(i);
        FindBackdrop(*child, child->PlacedIn(placed), found);
    }
}

}  // namespace

void DrawScene(const Node& root, Painter& painter, const PictureLibrary& pictures) {
    DrawSubtree(root, root.Place(), painter, pictures);
}

Colour BackdropColour(const Node& root, Colour fallback) {
    // `fallback` is a by-value copy that doubles as the result, unchanged when no image qualifies.
    FindBackdrop(root, root.Place(), fallback);
    return fallback;
}

}  // namespace snapsum

#include "draw/scene_drawer.h"

#include <algorithm>

namespace snapsum {

namespace {

void DrawImage(const Image& image, Rect box, Painter& painter, const PictureLibrary& pictures) {
    painter.FillRoundedRect(box, image.cornerRadius, image.colour());
    if (!image.picture().empty() && pictures) {
        pictures(image.picture(), painter, box, image.colour());
    }
}

void DrawSlider(const Slider& slider, Rect box, Painter& painter) {
    const float radius = std::min(box.size.x, box.size.y) * 0.5f;
    painter.FillRoundedRect(box, radius, slider.track);
    const float filled = box.size.x * std::clamp(slider.value(), 0.0f, 1.0f);
    if (filled > 0.0f) {
        painter.FillRoundedRect({box.min, {filled, box.size.y}}, radius, slider.fill);
    }
}

void DrawWidgets(const Node& node, Rect box, Painter& painter, const PictureLibrary& pictures) {
    if (const Image* image = node.image()) {
        DrawImage(*image, box, painter, pictures);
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
        const PaintScope scope(painter, placed.toCanvas, placed.alpha);
        DrawWidgets(node, placed.layout, painter, pictures);
    }
    for (const Node* child : node.children()) {
        DrawSubtree(*child, child->PlacedIn(placed), painter, pictures);
    }
}

bool CoversCanvas(const Node::Placement& placed) {
    constexpr float kSlack = 0.5f;
    const Rect r = placed.toCanvas.Apply(placed.layout);
    return r.min.x <= kSlack && r.min.y <= kSlack && r.max().x >= kCanvasWidth - kSlack &&
           r.max().y >= kCanvasHeight - kSlack;
}

void FindBackdrop(const Node& node, const Node::Placement& placed, Colour& found) {
    if (!node.activeSelf() || placed.alpha < 1.0f) {
        return;
    }
    if (const Image* image = node.image(); image != nullptr && image->colour().a >= 1.0f) {
        if (CoversCanvas(placed)) {
            found = image->colour();
        }
    }
    for (const Node* child : node.children()) {
        FindBackdrop(*child, child->PlacedIn(placed), found);
    }
}

}  // namespace

void DrawScene(const Node& root, Painter& painter, const PictureLibrary& pictures) {
    DrawSubtree(root, root.Place(), painter, pictures);
}

Colour BackdropColour(const Node& root, Colour fallback) {
    FindBackdrop(root, root.Place(), fallback);
    return fallback;
}

}  // namespace snapsum

/*
 * Paints a scene by walking its nodes depth first, a parent before its children, so later nodes
 * land on top. A second walk in the same order finds the colour of the topmost opaque image that
 * covers the canvas.
 */
#include "platform/scene_drawer.h"

#include <algorithm>

namespace snapsum {

namespace {

// The fill goes down first and the picture over it; with no picture name or no library, the fill
// alone shows.
void DrawImage(const Image& image, Rect box, Painter& painter, const PictureLibrary& pictures) {
    painter.FillRoundedRect(box, image.cornerRadius, image.colour());
    if (!image.picture().empty() && pictures) {
        pictures(image.picture(), painter, box, image.colour());
    }
}

// A 200 by 20 box gets radius 10, and a value of 0.25 fills 50 of its width. Values outside 0 to 1
// are clamped, and an empty fill is skipped.
void DrawSlider(const Slider& slider, Rect box, Painter& painter) {
    const float radius = std::min(box.size.x, box.size.y) * 0.5f;
    painter.FillRoundedRect(box, radius, slider.track);
    const float filled = box.size.x * std::clamp(slider.value(), 0.0f, 1.0f);
    if (filled > 0.0f) {
        painter.FillRoundedRect({box.min, {filled, box.size.y}}, radius, slider.fill);
    }
}

void DrawWidgets(const Node& node, Painter& painter, const PictureLibrary& pictures) {
    const Rect box = node.LayoutRect();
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

void DrawSubtree(const Node& node, Painter& painter, const PictureLibrary& pictures) {
    if (!node.activeSelf()) {
        return;
    }
    const Similarity toCanvas = node.ToCanvas();
    const float alpha = node.Alpha();
    // Children inherit both, so nothing below can show either.
    if (toCanvas.scale <= 0.0f || alpha <= 0.0f) {
        return;
    }
    {
        // The scope ends before the children are visited, as each opens its own from its own
        // transform and alpha.
        const PaintScope scope(painter, toCanvas, alpha);
        DrawWidgets(node, painter, pictures);
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        DrawSubtree(*node.child(i), painter, pictures);
    }
}

bool CoversCanvas(const Node& node) {
    // An edge at 0.4 still counts as reaching the canvas border, one at 0.6 does not.
    constexpr float kSlack = 0.5f;
    const Rect r = node.CanvasRect();
    return r.min.x <= kSlack && r.min.y <= kSlack && r.max().x >= kCanvasWidth - kSlack &&
           r.max().y >= kCanvasHeight - kSlack;
}

void FindBackdrop(const Node& node, Colour& found) {
    if (!node.activeSelf() || node.Alpha() < 1.0f) {
        return;
    }
    if (const Image* image = node.image(); image != nullptr && image->colour().a >= 1.0f) {
        if (CoversCanvas(node)) {
            // No early return: a later match is drawn over this one and replaces it.
            found = image->colour();
        }
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        FindBackdrop(*node.child(i), found);
    }
}

}  // namespace

void DrawScene(const Node& root, Painter& painter, const PictureLibrary& pictures) {
    DrawSubtree(root, painter, pictures);
}

// The by-value parameter doubles as the result and comes back unchanged when nothing matches.
Colour BackdropColour(const Node& root, Colour fallback) {
    FindBackdrop(root, fallback);
    return fallback;
}

}  // namespace snapsum

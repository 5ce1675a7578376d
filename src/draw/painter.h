// Drawing on the layout canvas, for any front end: rectangles, rounded rectangles, circles,
// rings, arcs, polygons, thick lines and text, under a stack of transforms and alphas.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "scene/geometry.h"
#include "scene/node.h"

namespace snapsum {

enum class LineCap : std::uint8_t { butt, round };

// Shapes are given in the current units: layout-canvas units, mapped by the transforms pushed so
// far. Angles are in radians from the +x axis, growing clockwise on screen (y grows downwards).
// A front end implements the protected primitives, which receive canvas units and colours that
// already carry the alpha.
class Painter {
public:
    Painter() = default;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    virtual ~Painter() = default;

    // Each push applies inside what is already pushed, until the matching pop.
    void PushTransform(Similarity inner);
    void PopTransform();
    void PushAlpha(float alpha);
    void PopAlpha();
    // From the current units to canvas units, and the alpha everything is drawn with.
    const Similarity& transform() const { return transforms_.back(); }
    float alpha() const { return alphas_.back(); }

    void FillRect(Rect rect, Colour colour) { FillRoundedRect(rect, 0.0f, colour); }
    void FillRoundedRect(Rect rect, float radius, Colour colour);
    // The outline of a rounded rectangle, `thickness` wide and centred on its edge.
    void StrokeRoundedRect(Rect rect, float radius, float thickness, Colour colour);
    void FillCircle(Vec2 centre, float radius, Colour colour);
    void StrokeCircle(Vec2 centre, float radius, float thickness, Colour colour);
    void StrokeArc(Vec2 centre, float radius, float fromAngle, float toAngle, float thickness,
                   Colour colour, LineCap cap = LineCap::butt);
    // Any simple polygon (its edges do not cross), of either winding.
    void FillPolygon(std::span<const Vec2> points, Colour colour);
    void StrokePolyline(std::span<const Vec2> points, float thickness, Colour colour,
                        LineCap cap = LineCap::butt, bool closed = false);
    // Lines (split at '\n') stacked as a block centred vertically in `box`, each aligned in it
    // horizontally; shrunk to fit when the widest is wider than the box. `fontSize` is the em
    // size in the current units.
    void DrawText(std::string_view text, Rect box, float fontSize, Colour colour, TextAlign align,
                  bool bold);

protected:
    virtual void PaintRoundedRect(Rect rect, float radius, Colour colour) = 0;
    // The outline of a rounded rectangle, centred on its edge; by default a closed polyline.
    virtual void PaintRoundedRectOutline(Rect rect, float radius, float thickness, Colour colour);
    virtual void PaintCircle(Vec2 centre, float radius, Colour colour) = 0;
    // A full turn (toAngle - fromAngle of 2 pi or more) is a closed ring.
    virtual void PaintArc(Vec2 centre, float radius, float fromAngle, float toAngle,
                          float thickness, Colour colour, LineCap cap) = 0;
    virtual void PaintPolygon(std::span<const Vec2> points, Colour colour) = 0;
    virtual void PaintPolyline(std::span<const Vec2> points, float thickness, Colour colour,
                               LineCap cap, bool closed) = 0;
    virtual void PaintText(std::string_view text, Rect box, float fontSize, Colour colour,
                           TextAlign align, bool bold) = 0;

private:
    Colour Faded(Colour colour) const;
    std::vector<Vec2> ToCanvas(std::span<const Vec2> points) const;

    std::vector<Similarity> transforms_{Similarity{}};
    std::vector<float> alphas_{1.0f};
};

// Pushes a transform and an alpha for the life of the scope.
class PaintScope {
public:
    PaintScope(Painter& painter, Similarity transform, float alpha = 1.0f) : painter_(painter) {
        painter_.PushTransform(transform);
        painter_.PushAlpha(alpha);
    }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() {
        painter_.PopAlpha();
        painter_.PopTransform();
    }

private:
    Painter& painter_;
};

// The similarity that maps the box [0, 1] x [0, 1] onto the largest square centred in `rect`,
// so that a picture designed on a unit square keeps its proportions in any rectangle.
Similarity UnitSquareIn(Rect rect);

}  // namespace snapsum

/*
 * Takes drawing calls in local coordinates and passes them on to the Paint methods in canvas
 * units. Nested transforms and opacities are kept on two stacks whose entries are already combined
 * with those outside them, so pushes and pops must be paired. Each drawing call fades its colour,
 * returns early if nothing would show, and then scales positions, radii, thicknesses and font
 * sizes by the current transform.
 */
#include "draw/painter.h"

#include <algorithm>
#include <cmath>

namespace snapsum {

void Painter::PushTransform(Similarity inner) {
    // `inner` applies first and the current transform after it. Storing the combined result lets a
    // pop restore the outer transform without computing an inverse.
    transforms_.push_back(transform().After(inner));
}

void Painter::PopTransform() {
    // The bottom entry stays, so one pop too many is ignored and there is still a transform to
    // draw with.
    if (transforms_.size() > 1) {
        transforms_.pop_back();
    }
}

void Painter::PushAlpha(float alpha) {
    // Opacities multiply: 0.5 pushed inside 0.5 draws at 0.25. The clamp keeps a nested value from
    // brightening what surrounds it.
    alphas_.push_back(this->alpha() * std::clamp(alpha, 0.0f, 1.0f));
}

void Painter::PopAlpha() {
    if (alphas_.size() > 1) {
        alphas_.pop_back();
    }
}

Colour Painter::Faded(Colour colour) const {
    // Clamped before multiplying, so a colour with alpha 1.5 under opacity 0.5 comes out at 0.5,
    // not 0.75.
    colour.a = std::clamp(colour.a, 0.0f, 1.0f) * alpha();
    return colour;
}

std::vector<Vec2> Painter::ToCanvas(std::span<const Vec2> points) const {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const Vec2 p : points) {
        out.push_back(transform().Apply(p));
    }
    return out;
}

void Painter::FillRoundedRect(Rect rect, float radius, Colour colour) {
    const Colour c = Faded(colour);
    if (c.a <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) {
        return;
    }
    const float scale = transform().scale;
    // The limit is in local units like `radius`, so the clamp has to come before the scaling.
    const float limit = std::min(rect.size.x, rect.size.y) * 0.5f;
    PaintRoundedRect(transform().Apply(rect), std::clamp(radius, 0.0f, limit) * scale, c);
}

void Painter::StrokeRoundedRect(Rect rect, float radius, float thickness, Colour colour) {
    const Colour c = Faded(colour);
    const float scale = transform().scale;
    if (c.a <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f || thickness <= 0.0f ||
        scale <= 0.0f) {
        return;
    }
    const float r = std::clamp(radius, 0.0f, std::min(rect.size.x, rect.size.y) * 0.5f);
    PaintRoundedRectOutline(transform().Apply(rect), r * scale, thickness * scale, c);
}

void Painter::PaintRoundedRectOutline(Rect rect, float radius, float thickness, Colour colour) {
    // Enough points on each corner that the curve is smooth at the size it is drawn.
    const int steps = std::clamp(static_cast<int>(radius * 0.25f), 1, 24);
    // Corners run top-right, bottom-right, bottom-left, top-left, each sweeping a quarter turn
    // from (corner - 1) quarters. A radius of 40 gives 10 steps and 44 points in all. With radius
    // 0 each corner's point appears twice, so PaintPolyline has to cope with repeats.
    constexpr float kQuarter = 1.5707963f;
    const float r = radius;
    const Vec2 corners[] = {{rect.max().x - r, rect.min.y + r},
                            {rect.max().x - r, rect.max().y - r},
                            {rect.min.x + r, rect.max().y - r},
                            {rect.min.x + r, rect.min.y + r}};
    std::vector<Vec2> points;
    for (int corner = 0; corner < 4; ++corner) {
        const float from = kQuarter * static_cast<float>(corner - 1);
        for (int i = 0; i <= steps; ++i) {
            const float angle = from + kQuarter * static_cast<float>(i) / static_cast<float>(steps);
            points.push_back(corners[corner] + Vec2{std::cos(angle), std::sin(angle)} * r);
        }
    }
    PaintPolyline(points, thickness, colour, LineCap::butt, true);
}

void Painter::FillCircle(Vec2 centre, float radius, Colour colour) {
    const Colour c = Faded(colour);
    if (c.a <= 0.0f || radius <= 0.0f) {
        return;
    }
    PaintCircle(transform().Apply(centre), radius * transform().scale, c);
}

void Painter::StrokeCircle(Vec2 centre, float radius, float thickness, Colour colour) {
    constexpr float kTurn = 6.2831853f;
    // Sweeping a full turn is what lets MeshPainter recognise a ring and close it.
    StrokeArc(centre, radius, 0.0f, kTurn, thickness, colour);
}

void Painter::StrokeArc(Vec2 centre, float radius, float fromAngle, float toAngle, float thickness,
                        Colour colour, LineCap cap) {
    const Colour c = Faded(colour);
    // The sweep must run upwards: equal or reversed angles draw nothing.
    if (c.a <= 0.0f || radius <= 0.0f || thickness <= 0.0f || toAngle <= fromAngle) {
        return;
    }
    const float scale = transform().scale;
    PaintArc(transform().Apply(centre), radius * scale, fromAngle, toAngle, thickness * scale, c,
             cap);
}

void Painter::FillPolygon(std::span<const Vec2> points, Colour colour) {
    const Colour c = Faded(colour);
    if (c.a <= 0.0f || points.size() < 3 || transform().scale <= 0.0f) {
        return;
    }
    PaintPolygon(ToCanvas(points), c);
}

void Painter::StrokePolyline(std::span<const Vec2> points, float thickness, Colour colour,
                             LineCap cap, bool closed) {
    const Colour c = Faded(colour);
    if (c.a <= 0.0f || points.size() < 2 || thickness <= 0.0f || transform().scale <= 0.0f) {
        return;
    }
    // The points are already in canvas units after ToCanvas, so the thickness needs scaling to
    // match.
    PaintPolyline(ToCanvas(points), thickness * transform().scale, c, cap, closed);
}

void Painter::DrawText(std::string_view text, Rect box, float fontSize, Colour colour,
                       TextAlign align, bool bold) {
    const Colour c = Faded(colour);
    const float size = fontSize * transform().scale;
    if (c.a <= 0.0f || text.empty() || size <= 0.0f) {
        return;
    }
    PaintText(text, transform().Apply(box), size, c, align, bold);
}

Similarity UnitSquareIn(Rect rect) {
    // The largest centred square. A 40 by 20 rectangle at the origin gives side 20 and corner (10,
    // 0), so (0, 0) maps to (10, 0) and (1, 1) to (30, 20).
    const float side = std::min(rect.size.x, rect.size.y);
    const Vec2 corner = rect.centre() - Vec2{side, side} * 0.5f;
    return {side, corner};
}

}  // namespace snapsum

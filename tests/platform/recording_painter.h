// A painter that writes down what it is asked to paint, in canvas units, with the alpha applied.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/painter.h"

namespace snapsum::fixtures {

// One record shape serves every kind of call, so `size` can only be read together with `kind`.
struct PaintCall {
    enum class Kind { roundedRect, circle, arc, polygon, polyline, text };
    Kind kind = Kind::roundedRect;
    Rect rect;  // rounded rectangle or text box; for the others, the bounds of what is painted
    float size = 0.0f;  // corner radius, circle radius, line thickness or font size
    Colour colour;
    std::string text;
};

class RecordingPainter final : public Painter {
public:
    // In the order painted, and nothing here empties it: a test that looks at one frame alone must
    // clear it first.
    std::vector<PaintCall> calls;

    // In paint order with repeats kept; empty when no text was painted.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const PaintCall& call : calls) {
            if (call.kind == PaintCall::Kind::text) {
                texts.push_back(call.text);
            }
        }
        return texts;
    }

protected:
    void PaintRoundedRect(Rect rect, float radius, Colour colour) override {
        calls.push_back({PaintCall::Kind::roundedRect, rect, radius, colour, {}});
    }
    void PaintCircle(Vec2 centre, float radius, Colour colour) override {
        const Vec2 r{radius, radius};
        calls.push_back({PaintCall::Kind::circle, {centre - r, r * 2.0f}, radius, colour, {}});
    }
    // The angles are dropped, so the bounds are those of the whole ring, however short the arc.
    // Half the thickness lies outside the radius: radius 10 and thickness 4 give a box 24 wide.
    void PaintArc(Vec2 centre, float radius, float, float, float thickness, Colour colour,
                  LineCap) override {
        const Vec2 r{radius + thickness * 0.5f, radius + thickness * 0.5f};
        calls.push_back({PaintCall::Kind::arc, {centre - r, r * 2.0f}, thickness, colour, {}});
    }
    void PaintPolygon(std::span<const Vec2> points, Colour colour) override {
        calls.push_back({PaintCall::Kind::polygon, Bounds(points, 0.0f), 0.0f, colour, {}});
    }
    void PaintPolyline(std::span<const Vec2> points, float thickness, Colour colour, LineCap,
                       bool) override {
        calls.push_back(
            {PaintCall::Kind::polyline, Bounds(points, thickness * 0.5f), thickness, colour, {}});
    }
    void PaintText(std::string_view text, Rect box, float fontSize, Colour colour, TextAlign,
                   bool) override {
        // The view is copied into a string, so the record outlives the caller's text.
        calls.push_back({PaintCall::Kind::text, box, fontSize, colour, std::string(text)});
    }

private:
    // Needs at least one point, as `front()` of an empty span is undefined.
    static Rect Bounds(std::span<const Vec2> points, float grow) {
        Vec2 lo = points.front();
        Vec2 hi = points.front();
        for (const Vec2 p : points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        const Vec2 g{grow, grow};
        // A Rect is a corner and a size, so the growth is taken off the corner once and added to
        // the size twice. A line from (2, 3) to (6, 3) of thickness 2 grows by 1, to corner (1, 2)
        // and size 6 by 2.
        return {lo - g, hi - lo + g * 2.0f};
    }
};

}  // namespace snapsum::fixtures

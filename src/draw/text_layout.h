// How the lines of a text are laid out in their box, in pixels, for any front end: the painter
// measures each line and rasterises it where this puts it.
//  - Lines are stacked at their own heights as a block centred vertically in the box, each
//    aligned in it horizontally.
//  - When the widest is wider than the box, the whole block is shrunk alike to fit across.
//  - Lines are put on whole pixels, which keeps their glyphs as sharp as they were rasterised,
//    when the front end's rule (WholePixels) says they are drawn at their own size.
// A pure function of the measured lines, written as a template that hands each placed line to
// the painter: no list of places is made for a text drawn each frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "scene/geometry.h"
#include "scene/node.h"

namespace snapsum {

// A line as measured at the size it is rasterised at, in pixels, to be drawn `factor` times that
// size (a window's line kept at the size it rests at while an animation scales it).
struct MeasuredLine {
    float width = 0.0f;
    float height = 0.0f;
    float factor = 1.0f;
};

// Where a line goes: its top-left corner and its size in pixels, drawn `scale` times its
// measured size (its factor times the block's fit).
struct PlacedLine {
    Vec2 at;
    Vec2 size;
    float scale = 1.0f;

    friend constexpr bool operator==(const PlacedLine&, const PlacedLine&) = default;
};

// When the lines go on whole pixels.
enum class WholePixels : std::uint8_t {
    // A line drawn at exactly the size it was rasterised at: its scale is 1. The window copies
    // lines rasterised once, which a fraction of a pixel would blur, while a scaled copy is
    // blurred already.
    lineAtItsSize,
    // Every line of a block not shrunk to fit. The page's browser rasterises each line as it
    // draws it, at the block's size, with no factor of its own.
    blockNotShrunk,
};

// Hands each line of a text in `box` (pixels), in order, to `place(index, PlacedLine)`.
template <typename Place>
void LayOutText(std::span<const MeasuredLine> lines, Rect box, TextAlign align, WholePixels whole,
                Place&& place) {
    float widest = 0.0f;
    float tall = 0.0f;
    for (const MeasuredLine& line : lines) {
        widest = std::max(widest, line.width * line.factor);
        tall += line.height * line.factor;
    }
    const Vec2 at = box.min;
    const Vec2 size = box.size;
    const float fit = size.x > 0.0f && widest > size.x ? size.x / widest : 1.0f;
    float y = at.y + (size.y - tall * fit) * 0.5f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const MeasuredLine& line = lines[i];
        const float k = line.factor * fit;
        const float w = line.width * k;
        const float h = line.height * k;
        float x = at.x + (size.x - w) * 0.5f;
        if (align == TextAlign::left) {
            x = at.x;
        } else if (align == TextAlign::right) {
            x = at.x + size.x - w;
        }
        const bool snap = whole == WholePixels::lineAtItsSize ? k == 1.0f : fit == 1.0f;
        place(i, PlacedLine{{snap ? std::round(x) : x, snap ? std::round(y) : y}, {w, h}, k});
        y += h;
    }
}

}  // namespace snapsum

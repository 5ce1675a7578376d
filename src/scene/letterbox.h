// Where the layout canvas sits in a window of any size: as large as fits, centred, with bars
// on the two sides that are left over.
#pragma once

#include <algorithm>

#include "scene/geometry.h"

namespace snapsum {

struct Letterbox {
    float scale = 1.0f;  // pixels per canvas unit
    Vec2 offset;         // the pixel at the canvas's top-left corner
    Vec2 canvas;         // the canvas's size, in its units

    // A canvas of `size` units in an output of width x height pixels.
    static Letterbox Fit(float width, float height, Vec2 size) {
        const float scale = size.x > 0.0f && size.y > 0.0f
                                ? std::max(0.0f, std::min(width / size.x, height / size.y))
                                : 0.0f;
        return {scale, {(width - size.x * scale) * 0.5f, (height - size.y * scale) * 0.5f}, size};
    }
    Vec2 ToPixels(Vec2 point) const { return point * scale + offset; }
    Vec2 ToCanvas(Vec2 pixels) const {
        return scale > 0.0f ? (pixels - offset) * (1.0f / scale) : Vec2{};
    }
    Rect CanvasInPixels() const { return {offset, canvas * scale}; }
};

}  // namespace snapsum

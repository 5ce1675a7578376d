// Where the layout canvas sits in a window of any size: as large as fits, centred, with bars
// on the two sides that are left over.
#pragma once

#include <algorithm>

#include "scene/geometry.h"

namespace snapsum {

struct Letterbox {
    float scale = 1.0f;  // pixels per canvas unit
    Vec2 offset;         // the pixel at the canvas's top-left corner

    static Letterbox Fit(float width, float height) {
        const float scale = std::max(0.0f, std::min(width / kCanvasWidth, height / kCanvasHeight));
        return {scale,
                {(width - kCanvasWidth * scale) * 0.5f, (height - kCanvasHeight * scale) * 0.5f}};
    }
    Vec2 ToPixels(Vec2 canvas) const { return canvas * scale + offset; }
    Vec2 ToCanvas(Vec2 pixels) const {
        return scale > 0.0f ? (pixels - offset) * (1.0f / scale) : Vec2{};
    }
    Rect CanvasInPixels() const { return {offset, Vec2{kCanvasWidth, kCanvasHeight} * scale}; }
};

}  // namespace snapsum

/*
 * Places measured lines in two passes: the first finds the widest line and the total height, which
 * fix the shrink factor and the top of the block, and the second walks down from there.
 */
#include "draw/text_layout.h"

#include <algorithm>
#include <cmath>

namespace snapsum {

std::vector<PlacedLine> LayOutText(std::span<const MeasuredLine> lines, Rect box, TextAlign align,
                                   WholePixels whole) {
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
    std::vector<PlacedLine> placed;
    placed.reserve(lines.size());
    for (const MeasuredLine& line : lines) {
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
        placed.push_back({{snap ? std::round(x) : x, snap ? std::round(y) : y}, {w, h}, k});
        // Adds the unrounded height, so snapping errors do not build up.
        y += h;
    }
    return placed;
}

}  // namespace snapsum

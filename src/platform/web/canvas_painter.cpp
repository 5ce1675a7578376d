/*
 * Hands the page's canvas each shape and line of text of a frame. Begin must come first: it fits
 * the letterbox and gives the page its rectangle and scale, which PaintText also reads. Shapes
 * then cross in the layout's own units, while text is turned into canvas pixels here, split into
 * lines, measured through a cache of widths and placed before it is drawn. End closes the frame
 * and keeps that cache from growing without limit.
 */
#include "platform/web/canvas_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/text_layout.h"
#include "platform/web/bridge.h"

namespace snapsum {

namespace {

constexpr std::size_t kMostWidths = 512;
constexpr int kLargestText = 1000;  // pixels

std::uint32_t Byte(float channel) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Points (1, 2) and (3, 4) become 1, 2, 3, 4. Callers pass the number of points, half the number
// of floats.
std::vector<float> Flat(std::span<const Vec2> points) {
    std::vector<float> flat;
    flat.reserve(points.size() * 2);
    for (const Vec2 p : points) {
        flat.push_back(p.x);
        flat.push_back(p.y);
    }
    return flat;
}

}  // namespace

std::uint32_t PackedColour(Colour c) {
    return Byte(c.r) << 24 | Byte(c.g) << 16 | Byte(c.b) << 8 | Byte(c.a);
}

void CanvasPainter::Begin(float widthPixels, float heightPixels, Vec2 canvasSize, Colour backdrop) {
    letterbox_ = Letterbox::Fit(widthPixels, heightPixels, canvasSize);
    backdrop.a = 1.0f;
    const Rect canvas = letterbox_.CanvasInPixels();
    snapsum_js_begin_frame(canvas.min.x, canvas.min.y, canvas.size.x, canvas.size.y,
                           letterbox_.scale, PackedColour(backdrop));
}

void CanvasPainter::End() {
    snapsum_js_end_frame();
    // Checked only between frames, so one frame may go over the limit; at 513 entries all are
    // dropped and later text is measured again.
    if (widths_.size() > kMostWidths) {
        widths_.clear();
    }
}

void CanvasPainter::PaintRoundedRect(Rect rect, float radius, Colour colour) {
    snapsum_js_rounded_rect(rect.min.x, rect.min.y, rect.size.x, rect.size.y, radius,
                            PackedColour(colour));
}

void CanvasPainter::PaintCircle(Vec2 centre, float radius, Colour colour) {
    snapsum_js_circle(centre.x, centre.y, radius, PackedColour(colour));
}

void CanvasPainter::PaintArc(Vec2 centre, float radius, float fromAngle, float toAngle,
                             float thickness, Colour colour, LineCap cap) {
    snapsum_js_arc(centre.x, centre.y, radius, fromAngle, toAngle, thickness, PackedColour(colour),
                   cap == LineCap::round ? 1 : 0);
}

void CanvasPainter::PaintPolygon(std::span<const Vec2> points, Colour colour) {
    const std::vector<float> flat = Flat(points);
    snapsum_js_polygon(flat.data(), static_cast<int>(points.size()), PackedColour(colour));
}

void CanvasPainter::PaintPolyline(std::span<const Vec2> points, float thickness, Colour colour,
                                  LineCap cap, bool closed) {
    const std::vector<float> flat = Flat(points);
    snapsum_js_polyline(flat.data(), static_cast<int>(points.size()), thickness,
                        PackedColour(colour), cap == LineCap::round ? 1 : 0, closed ? 1 : 0);
}

float CanvasPainter::TextWidth(std::string_view line, int pixels, bool bold) {
    // The key owns a copy of the line, since the caller's text may be gone when a later frame
    // looks it up.
    const auto key = std::make_tuple(std::string(line), pixels, bold);
    if (const auto found = widths_.find(key); found != widths_.end()) {
        return found->second;
    }
    const float width =
        snapsum_js_text_width(line.data(), static_cast<int>(line.size()), pixels, bold ? 1 : 0);
    widths_.emplace(key, width);
    return width;
}

// Lines at the face's height, laid out by LayOutText.
void CanvasPainter::PaintText(std::string_view text, Rect box, float fontSize, Colour colour,
                              TextAlign align, bool bold) {
    const int pixels = static_cast<int>(std::lround(fontSize * letterbox_.scale));
    // The alpha test uses the rounded byte, so an alpha of 0.001 counts as invisible too.
    if (pixels < 1 || pixels > kLargestText || Byte(colour.a) == 0) {
        return;
    }
    // Whole pixels, as the desktop's rendered lines are.
    const float lineHeight =
        std::ceil((snapsum_js_font_ascent(bold ? 1 : 0) + snapsum_js_font_descent(bold ? 1 : 0)) *
                  static_cast<float>(pixels));
    // These views point into `text`, so they hold only during this call.
    lines_.clear();
    measured_.clear();
    // With `<=`, an empty text still gives one line, and "a\n" gives "a" and then an empty line;
    // the last line's `to + 1` passes the size and ends the loop.
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t to = std::min(text.find('\n', from), text.size());
        const std::string_view line = text.substr(from, to - from);
        lines_.push_back(line);
        // An empty line is measured as a space but kept empty in lines_, whose indices must match
        // those of measured_.
        measured_.push_back(
            {TextWidth(line.empty() ? std::string_view(" ") : line, pixels, bold), lineHeight});
        from = to + 1;
    }
    // The measures are in pixels, so the box must be too; only its corner takes the letterbox's
    // offset.
    const Rect boxPixels{letterbox_.ToPixels(box.min), box.size * letterbox_.scale};
    const std::uint32_t packed = PackedColour(colour);
    // The browser draws each line afresh at the block's scale.
    LayOutText(measured_, boxPixels, align, WholePixels::blockNotShrunk,
               [&](std::size_t i, const PlacedLine& p) {
                   snapsum_js_text(lines_[i].data(), static_cast<int>(lines_[i].size()), p.at.x,
                                   p.at.y, pixels, p.scale, packed, bold ? 1 : 0);
               });
}

}  // namespace snapsum

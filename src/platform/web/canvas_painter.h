// The painter of the web page: every shape drawn straight on the page's Canvas 2D (rounded
// rectangles, arcs, paths), and text with fillText, measured by the canvas so that it shrinks to
// fit its box as the desktop's does.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "draw/painter.h"
#include "draw/text_layout.h"
#include "scene/letterbox.h"

namespace snapsum {

class CanvasPainter final : public Painter {
public:
    // Starts a frame on a canvas of this many pixels: clears it to `backdrop` and keeps what
    // follows inside the layout canvas.
    void Begin(float widthPixels, float heightPixels, Vec2 canvasSize, Colour backdrop);
    void End();

    const Letterbox& letterbox() const { return letterbox_; }

protected:
    void PaintRoundedRect(Rect rect, float radius, Colour colour) override;
    void PaintCircle(Vec2 centre, float radius, Colour colour) override;
    void PaintArc(Vec2 centre, float radius, float fromAngle, float toAngle, float thickness,
                  Colour colour, LineCap cap) override;
    void PaintPolygon(std::span<const Vec2> points, Colour colour) override;
    void PaintPolyline(std::span<const Vec2> points, float thickness, Colour colour, LineCap cap,
                       bool closed) override;
    void PaintText(std::string_view text, Rect box, float fontSize, Colour colour, TextAlign align,
                   bool bold) override;

private:
    float TextWidth(std::string_view line, int pixels, bool bold);

    Letterbox letterbox_;
    // Widths measured, by line, size and face; cleared when it grows large.
    std::map<std::tuple<std::string, int, bool>, float, std::less<>> widths_;
    // A text's lines and their measures as PaintText lays them out, reused from text to text.
    std::vector<std::string_view> lines_;
    std::vector<MeasuredLine> measured_;
};

// A colour as 0xRRGGBBAA.
std::uint32_t PackedColour(Colour colour);

}  // namespace snapsum

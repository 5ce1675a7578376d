// The shape atlas: its discs and rings cover each pixel as their distance to the centre says.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "fixtures/painter_canvas.h"

namespace snapsum {
namespace {

using fixtures::Channel;
using fixtures::kCanvasHeight;
using fixtures::kCanvasWidth;

class ShapeAtlasTest : public fixtures::PainterCanvasTest {};

// Discs and rings are worked out pixel by pixel for the atlas, their soft edges one pixel at a
// time and the rest in runs. Each must cover every pixel as its distance to the centre says,
// from a dot to the badge at launch, still (from the atlas, or a texture of its own when too
// large for it) and being resized (from the frame's moving shapes, coloured in their pixels),
// whole and fading. Triangles are no reference here: SDL's software renderer leaves seams between
// them.
TEST_F(ShapeAtlasTest, DiscsAndRingsCoverWhatTheirDistanceSays) {
    struct Shape {
        const char* name;
        float radius;     // pixels
        float thickness;  // 0: a disc
    };
    const Shape shapes[] = {{"a dot", 1.5f, 0.0f},
                            {"an operator's disc", 24.0f, 0.0f},
                            {"a button's disc", 90.0f, 0.0f},
                            {"the badge", 350.0f, 0.0f},
                            {"a hairline ring", 30.0f, 0.6f},
                            {"a ring", 45.0f, 4.0f},
                            {"a wide ring", 100.0f, 30.0f}};
    // The window is 540 x 960 pixels for 1080 x 1920 units; the centre is on a whole pixel.
    constexpr float kCentreX = 270.0f;
    constexpr float kCentreY = 480.0f;
    constexpr int kFrames = 3;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        for (const auto& [grow, fade] :
             {std::pair{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {1.0f, 0.5f}}) {
            SCOPED_TRACE(grow > 0.0f ? "being resized" : "still");
            SCOPED_TRACE(fade < 1.0f ? "fading" : "whole");
            const Colour ink{0.0f, 0.0f, 0.0f, fade};
            const Canvas canvas = Open();
            ASSERT_TRUE(canvas.painter);
            SdlPainter* const painter = canvas.painter.get();
            SDL_Renderer* const renderer = canvas.renderer.get();
            const SDL_Surface& surface = *canvas.surface;
            float r = shape.radius;
            for (int i = 0; i < kFrames; ++i) {
                r = shape.radius + grow * static_cast<float>(i);
                painter->Begin(kCanvasWidth, kCanvasHeight, Colour::Bytes(255, 255, 255));
                if (shape.thickness > 0.0f) {
                    painter->StrokeCircle({2 * kCentreX, 2 * kCentreY}, 2 * r, 2 * shape.thickness,
                                          ink);
                } else {
                    painter->FillCircle({2 * kCentreX, 2 * kCentreY}, 2 * r, ink);
                }
                painter->End();
                SDL_RenderFlush(renderer);
            }
            // Each pixel sampled half a pixel past its centre, with an edge soft across a pixel;
            // a ring thinner than a pixel is a pixel wide and fainter.
            const float width = std::max(shape.thickness, 1.0f);
            const float faint = shape.thickness > 0.0f ? std::min(shape.thickness, 1.0f) : 1.0f;
            int worst = 0;
            int worstX = 0;
            int worstY = 0;
            for (int y = 0; y < kCanvasHeight; ++y) {
                for (int x = 0; x < kCanvasWidth; ++x) {
                    const float d = std::hypot(static_cast<float>(x) + 1.0f - kCentreX,
                                               static_cast<float>(y) + 1.0f - kCentreY);
                    const float inside =
                        shape.thickness > 0.0f ? width * 0.5f - std::abs(d - r) : r - d;
                    const float alpha = fade * faint * std::clamp(inside + 0.5f, 0.0f, 1.0f);
                    const int expected = static_cast<int>(std::lround(255.0f * (1.0f - alpha)));
                    const int off = std::abs(Channel(surface, x, y, 0) - expected);
                    if (off > worst) {
                        worst = off;
                        worstX = x;
                        worstY = y;
                    }
                }
            }
            // Blending rounds by a step or two.
            EXPECT_LE(worst, 3) << "at " << worstX << "," << worstY;
        }
    }
}

}  // namespace
}  // namespace snapsum

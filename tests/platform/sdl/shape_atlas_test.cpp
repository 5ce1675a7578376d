// The shape atlas. Its shelves place shapes left to right a pixel apart, start a shelf below the
// tallest of the last, and refuse a shape once it is full; its discs and rings cover each pixel
// as their distance to the centre says.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "fixtures/painter_canvas.h"
#include "platform/sdl/shape_atlas.h"

namespace snapsum {
namespace {

using fixtures::Channel;
using fixtures::kWindowHeight;
using fixtures::kWindowWidth;

std::optional<std::vector<int>> Corners(std::optional<SDL_Rect> r) {
    if (!r) {
        return std::nullopt;
    }
    return std::vector<int>{r->x, r->y, r->w, r->h};
}

TEST(ShelvesTest, PlaceShapesLeftToRightOnShelvesUntilFull) {
    struct Step {
        int w;
        int h;
        std::optional<SDL_Rect> place;  // none: refused
    };
    struct Case {
        const char* name;
        SDL_Point start;  // the first shelf starts here, as tall as `startHeight`
        int startHeight;
        std::vector<Step> steps;
    };
    // Shelves of 10 x 6 pixels.
    const Case cases[] = {
        {"left to right, a pixel apart, the last up to the edge",
         {0, 0},
         0,
         {{3, 2, SDL_Rect{0, 0, 3, 2}},
          {3, 3, SDL_Rect{4, 0, 3, 3}},
          {2, 1, SDL_Rect{8, 0, 2, 1}}}},
        {"a new shelf below the tallest of the last, a pixel apart",
         {0, 0},
         0,
         {{3, 2, SDL_Rect{0, 0, 3, 2}},
          {3, 3, SDL_Rect{4, 0, 3, 3}},
          {5, 1, SDL_Rect{0, 4, 5, 1}}}},
        {"after the white patch in the corner",
         {3, 0},
         2,
         {{4, 1, SDL_Rect{3, 0, 4, 1}}, {4, 1, SDL_Rect{0, 3, 4, 1}}}},
        {"full: refused",
         {0, 0},
         0,
         {{4, 3, SDL_Rect{0, 0, 4, 3}}, {4, 3, SDL_Rect{5, 0, 4, 3}}, {4, 3, std::nullopt}}},
        {"wider than the atlas: refused", {0, 0}, 0, {{11, 1, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelves shelves{10, 6, {}, 0};
        shelves.Start(c.start, c.startHeight);
        for (const Step& step : c.steps) {
            EXPECT_EQ(Corners(shelves.Place(step.w, step.h)), Corners(step.place))
                << step.w << " x " << step.h;
        }
    }
}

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
                painter->Begin(kWindowWidth, kWindowHeight, kCanvas, Colour::Bytes(255, 255, 255));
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
            for (int y = 0; y < kWindowHeight; ++y) {
                for (int x = 0; x < kWindowWidth; ++x) {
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

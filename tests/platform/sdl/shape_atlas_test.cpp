// The shape atlas. Its shelves place shapes left to right a pixel apart, start a shelf below the
// tallest of the last, use the room a wider atlas gives them, and refuse a shape once it is full;
// its discs and rings cover each pixel as their distance to the centre says; grown, it draws the
// shapes it held as before.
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
        {"a shelf above with room takes a shape the last is too short for",
         {0, 0},
         0,
         {{4, 3, SDL_Rect{0, 0, 4, 3}},
          {3, 1, SDL_Rect{5, 0, 3, 1}},
          {5, 1, SDL_Rect{0, 4, 5, 1}},
          {1, 2, SDL_Rect{9, 0, 1, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelves shelves{10, 6};
        shelves.Start(c.start, c.startHeight);
        for (const Step& step : c.steps) {
            EXPECT_EQ(Corners(shelves.Place(step.w, step.h)), Corners(step.place))
                << step.w << " x " << step.h;
        }
    }
}

// Grown twice as wide, the shelves go on to the right, the least tall that takes a shape first;
// grown twice as tall, a new shelf goes below.
TEST(ShelvesTest, AGrownAtlasHasRoomRightAndBelow) {
    Shelves shelves{10, 6};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(shelves.Place(4, 3));
    }
    ASSERT_TRUE(shelves.Place(4, 2));
    EXPECT_EQ(Corners(shelves.Place(4, 3)), std::nullopt);
    shelves.Grow(20, 6);
    EXPECT_EQ(Corners(shelves.Place(4, 2)), Corners(SDL_Rect{5, 4, 4, 2}));
    EXPECT_EQ(Corners(shelves.Place(4, 3)), Corners(SDL_Rect{10, 0, 4, 3}));
    EXPECT_EQ(Corners(shelves.Place(20, 1)), std::nullopt);
    shelves.Grow(20, 12);
    EXPECT_EQ(Corners(shelves.Place(20, 1)), Corners(SDL_Rect{0, 7, 20, 1}));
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

// The atlas starts at the size the start screen needs and doubles as it fills. Discs are added
// one at a time, each drawn until it is in the atlas, until one finds no room: the atlas grows at
// the next frame and draws what it held again. The discs it held must look exactly as they did
// before, the one placed after the growth exactly as it does from an atlas that never grew, and
// all of them cover what their distance says; each frame drawn again only where it changed looks
// as one drawn whole. The software renderer's way and a GPU's (texture coordinates in the
// atlas's size) both.
TEST_F(ShapeAtlasTest, AGrownAtlasDrawsTheShapesItHeldAsBefore) {
    // Discs of radius 22, 22.25, ... pixels, each centred on whole pixels in a cell of its own.
    constexpr int kCell = 76;
    constexpr int kColumns = kWindowWidth / kCell;
    constexpr int kDiscs = kColumns * (kWindowHeight / kCell);
    const auto radius = [](int i) { return 22.0f + 0.25f * static_cast<float>(i); };
    const auto cell = [](int i) { return SDL_Point{i % kColumns * kCell, i / kColumns * kCell}; };
    const Colour ink = Colour::Bytes(0, 0, 0);
    const Colour backdrop = Colour::Bytes(255, 255, 255);
    const auto draw = [&](const Canvas& canvas, int from, int to, bool all) {
        if (all) {
            canvas.painter->Invalidate();
        }
        canvas.painter->Begin(kWindowWidth, kWindowHeight, kCanvas, backdrop);
        for (int i = from; i < to; ++i) {
            const SDL_Point at = cell(i);
            canvas.painter->FillCircle({2.0f * static_cast<float>(at.x + kCell / 2),
                                        2.0f * static_cast<float>(at.y + kCell / 2)},
                                       2.0f * radius(i), ink);
        }
        canvas.painter->End();
        SDL_RenderFlush(canvas.renderer.get());
    };
    // The bytes of disc i's cell.
    const auto pixels = [&](const SDL_Surface& surface, int i) {
        const SDL_Point at = cell(i);
        std::vector<Uint8> bytes;
        for (int y = at.y; y < at.y + kCell; ++y) {
            const auto* row = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
            bytes.insert(bytes.end(), row + at.x * 4, row + (at.x + kCell) * 4);
        }
        return bytes;
    };
    // How far disc i's pixels are from the coverage its distance to the centre says.
    const auto worst = [&](const SDL_Surface& surface, int i) {
        const SDL_Point at = cell(i);
        const float cx = static_cast<float>(at.x + kCell / 2);
        const float cy = static_cast<float>(at.y + kCell / 2);
        int off = 0;
        for (int y = at.y; y < at.y + kCell; ++y) {
            for (int x = at.x; x < at.x + kCell; ++x) {
                const float d = std::hypot(static_cast<float>(x) + 1.0f - cx,
                                           static_cast<float>(y) + 1.0f - cy);
                const float alpha = std::clamp(radius(i) - d + 0.5f, 0.0f, 1.0f);
                const int expected = static_cast<int>(std::lround(255.0f * (1.0f - alpha)));
                off = std::max(off, std::abs(Channel(surface, x, y, 0) - expected));
            }
        }
        return off;
    };
    for (const Path path : {Path::software, Path::gpu}) {
        SCOPED_TRACE(path == Path::gpu ? "GPU" : "software");
        const Canvas grown = Open(true, path);
        const Canvas whole = Open(true, path);
        ASSERT_TRUE(grown.painter && whole.painter);
        const SDL_Point first = grown.painter->atlasSize();
        SurfacePtr before(SDL_DuplicateSurface(grown.surface.get()));
        int added = 0;
        while (grown.painter->atlasSize().x == first.x && grown.painter->atlasSize().y == first.y) {
            ASSERT_LT(added, kDiscs) << "the atlas never grew";
            SDL_BlitSurface(grown.surface.get(), nullptr, before.get(), nullptr);
            ++added;
            // Wanted, then made (or found no room), then drawn from the atlas.
            for (int frame = 0; frame < 3; ++frame) {
                draw(grown, 0, added, false);
                draw(whole, 0, added, true);
                const int row = fixtures::FirstRowDiffering(*grown.surface, *whole.surface);
                ASSERT_EQ(row, -1) << "disc " << added << ", frame " << frame << ": row " << row
                                   << " differs from the frame drawn whole";
            }
        }
        ASSERT_EQ(grown.painter->cachedShapes(), static_cast<std::size_t>(added));
        // The discs held before the growth, drawn alone again from the grown atlas.
        draw(grown, 0, added - 1, false);
        for (int i = 0; i < added - 1; ++i) {
            ASSERT_EQ(pixels(*grown.surface, i), pixels(*before, i)) << "disc " << i;
        }
        // The disc placed after the growth, against one from an atlas that never grew.
        draw(grown, 0, added, false);
        const Canvas fresh = Open(true, path);
        ASSERT_TRUE(fresh.painter);
        for (int frame = 0; frame < 3; ++frame) {
            draw(fresh, added - 1, added, false);
        }
        EXPECT_EQ(pixels(*grown.surface, added - 1), pixels(*fresh.surface, added - 1));
        for (int i = 0; i < added; ++i) {
            // Blending rounds by a step or two.
            EXPECT_LE(worst(*grown.surface, i), 3) << "disc " << i;
        }
    }
}

}  // namespace
}  // namespace snapsum

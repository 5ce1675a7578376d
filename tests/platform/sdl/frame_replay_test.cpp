// The recorded frame drawn to the renderer: with a GPU the opaque fills that nothing drawn before
// them overlaps go first, together, and must still look as drawn in order.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/painter_canvas.h"

namespace snapsum {
namespace {

using fixtures::Channel;
using fixtures::kWindowHeight;
using fixtures::kWindowWidth;

class FrameReplayTest : public fixtures::PainterCanvasTest {};

// With a GPU, the opaque fills that nothing drawn before them overlaps are drawn first,
// together; one over something drawn before it must stay over it.
TEST_F(FrameReplayTest, AnOpaqueFillStaysOverWhatWasDrawnBeforeIt) {
    for (const Path path : {Path::software, Path::gpu}) {
        SCOPED_TRACE(path == Path::gpu ? "GPU" : "software");
        const Canvas canvas = Open(true, path);
        ASSERT_TRUE(canvas.painter);
        SdlPainter* const painter = canvas.painter.get();
        SDL_Renderer* const renderer = canvas.renderer.get();
        const SDL_Surface& surface = *canvas.surface;
        for (int i = 0; i < 3; ++i) {
            painter->Begin(kWindowWidth, kWindowHeight, kCanvas, Colour::Bytes(255, 255, 255));
            painter->FillRect({{100.0f, 100.0f}, {200.0f, 200.0f}}, Colour::Bytes(0, 160, 0));
            painter->FillCircle({540.0f, 960.0f}, 200.0f, Colour::Bytes(200, 0, 0));
            painter->DrawText("8", {{440.0f, 1300.0f}, {200.0f, 200.0f}}, 160.0f,
                              Colour::Bytes(0, 0, 0), TextAlign::centre, true);
            painter->FillRect({{500.0f, 920.0f}, {80.0f, 80.0f}}, Colour::Bytes(0, 0, 220));
            painter->FillRect({{400.0f, 1300.0f}, {280.0f, 200.0f}}, Colour::Bytes(0, 0, 220));
            painter->End();
            SDL_RenderFlush(renderer);
        }
        const auto rgb = [&](int x, int y) {
            return std::vector<int>{Channel(surface, x, y, 2), Channel(surface, x, y, 1),
                                    Channel(surface, x, y, 0)};
        };
        EXPECT_EQ(rgb(100, 100), (std::vector<int>{0, 160, 0})) << "the fill alone";
        EXPECT_EQ(rgb(270, 480), (std::vector<int>{0, 0, 220})) << "the fill over the disc";
        EXPECT_EQ(rgb(270, 430), (std::vector<int>{200, 0, 0})) << "the disc around it";
        for (int y = 650; y < 750; ++y) {
            for (int x = 200; x < 340; ++x) {
                ASSERT_EQ(rgb(x, y), (std::vector<int>{0, 0, 220}))
                    << "the text shows through the fill over it at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace snapsum

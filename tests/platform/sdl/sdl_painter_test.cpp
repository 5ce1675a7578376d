// The window's painter against the mesh painter: every screen of the game must look as it does
// drawn as triangles, with its shapes first drawn and once they are in the atlas, the way the
// software renderer draws and the way a GPU renderer does. Both draw the real scene off-screen,
// and the two pictures are compared pixel by pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/content/node_paths.h"
#include "app/content/pictures.h"
#include "fixtures/painter_canvas.h"
#include "game/play/question_and_answer_script.h"

namespace snapsum {
namespace {

using fixtures::Channel;
using fixtures::kWindowHeight;
using fixtures::kWindowWidth;

class SdlPainterTest : public fixtures::PainterCanvasTest {
protected:
    // The scene as it is now, drawn by one painter `times` over (a shape goes into the atlas
    // the second time it is drawn, so the third is drawn from it; the first has none); the
    // last is kept.
    SurfacePtr Draw(bool atlas, Path path = Path::software, int times = 3) {
        Canvas canvas = Open(atlas, path);
        if (!canvas.painter) {
            return std::move(canvas.surface);
        }
        SDL_Renderer* const renderer = canvas.renderer.get();
        SdlPainter* const painter = canvas.painter.get();
        const PictureLibrary pictures = painter->FromAtlas(GamePictures());
        std::size_t shapes = 0;
        for (int i = 0; i < times; ++i) {
            const Node& root = session->scene().root();
            painter->Begin(kWindowWidth, kWindowHeight, kCanvas,
                           BackdropColour(root, Colour::Bytes(238, 241, 246)));
            DrawScene(root, *painter, pictures);
            painter->End();
            SDL_RenderFlush(renderer);
            if (i == 1) {
                shapes = painter->cachedShapes();
            }
        }
        if (times == 3) {
            EXPECT_EQ(painter->cachedShapes(), shapes) << "the same screen again made new shapes";
        }
        return std::move(canvas.surface);
    }
};

struct Difference {
    double mean = 0.0;  // of every channel of every pixel, 0..255
    int farOff = 0;     // blocks of 2 x 2 pixels with a channel far off on average
};

Difference Compare(const SDL_Surface& a, const SDL_Surface& b) {
    Difference d;
    double sum = 0.0;
    for (int y = 0; y < kWindowHeight; y += 2) {
        for (int x = 0; x < kWindowWidth; x += 2) {
            bool far = false;
            for (int c = 0; c < 3; ++c) {
                int block = 0;
                for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                    const int off = Channel(a, x + dx, y + dy, c) - Channel(b, x + dx, y + dy, c);
                    sum += std::abs(off);
                    block += off;
                }
                // An edge half a pixel away changes a block by at most a quarter.
                far = far || std::abs(block) > 4 * 80;
            }
            d.farOff += far ? 1 : 0;
        }
    }
    d.mean = sum / (3.0 * kWindowWidth * kWindowHeight);
    return d;
}

TEST_F(SdlPainterTest, EveryScreenLooksAsTheMeshPainterDrawsIt) {
    HeadlessRunner& runner = session->runner();
    struct Step {
        std::string screen;
        std::function<void()> reach;
    };
    const std::vector<Step> steps{
        {"the badge at launch", [] {}},
        {"start by day", [&] { runner.Wait(2.0); }},
        {"start by night",
         [&] {
             runner.Tap(std::string(paths::kModeButton));
             runner.Wait(1.0);
         }},
        {"level select",
         [&] {
             runner.Tap(std::string(paths::kStartButton));
             runner.Wait(1.0);
         }},
        {"play",
         [&] {
             runner.Tap(paths::LevelButton(0));
             runner.Wait(1.0);
         }},
        {"end",
         [&] {
             const std::string& right = QuestionAndAnswerScript::Instance()->nowAnswer();
             ASSERT_EQ(right.size(), 1u);
             runner.Tap(paths::Answer((right[0] - '0' + 1) % 4));
             runner.Wait(2.0);
         }},
    };
    // Each screen as it is first drawn (no shape in the atlas yet: discs and rings from the
    // frame's own atlas, corners as fans) and once its shapes are in the atlas, the way the
    // software renderer draws and the way a GPU renderer does.
    struct Way {
        const char* name;
        Path path;
        int times;
    };
    const Way ways[] = {{"software, in the atlas", Path::software, 3},
                        {"software, first frame", Path::software, 1},
                        {"GPU, in the atlas", Path::gpu, 3},
                        {"GPU, first frame", Path::gpu, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.screen);
        step.reach();
        const SurfacePtr mesh = Draw(false);
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            const SurfacePtr atlas = Draw(true, way.path, way.times);
            const Difference d = Compare(*atlas, *mesh);
            // The atlas puts shapes on whole pixels: an edge moves by up to half a pixel, so the
            // pixels along it differ a little; a shape missing, misplaced or mistinted, far more.
            EXPECT_LT(d.mean, 1.0);
            EXPECT_LT(d.farOff, 30);
        }
    }
}

}  // namespace
}  // namespace snapsum

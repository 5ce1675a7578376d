// The window's painter draws shapes from its atlas; the screens must look as they do drawn as
// triangles by the mesh painter. Both draw the real scene off-screen, with SDL's software
// renderer on a surface, and the two pictures are compared pixel by pixel.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/game_session.h"
#include "app/node_paths.h"
#include "app/pictures.h"
#include "platform/sdl/font_locator.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_painter.h"
#include "game/play/question_and_answer_script.h"

namespace snapsum {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class SdlPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        std::string error;
        fonts = LocateFonts(error);
        ASSERT_TRUE(fonts) << error;
        session = GameSession::Create({}, {store, audio, urls, log, diagnostics});
        session->scene().Launch();
    }
    void TearDown() override { TTF_Quit(); }

    enum class Path { software, gpu };
    // A painter drawing with SDL's software renderer into a surface of the window's size.
    struct Canvas {
        SurfacePtr surface;
        RendererPtr renderer;
        std::unique_ptr<SdlPainter> painter;
    };
    Canvas Open(bool atlas = true, Path path = Path::software) {
        Canvas canvas;
        canvas.surface.reset(
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
        canvas.renderer.reset(SDL_CreateSoftwareRenderer(canvas.surface.get()));
        std::string error;
        canvas.painter = SdlPainter::Create(*canvas.renderer, *fonts, error, atlas);
        EXPECT_TRUE(canvas.painter) << error;
        if (canvas.painter && path == Path::gpu) {
            canvas.painter->DrawAsOnGpu();
        }
        return canvas;
    }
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
            painter->Begin(kWidth, kHeight, BackdropColour(root, Colour::Bytes(238, 241, 246)));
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

    std::optional<FontFiles> fonts;
    MemoryStore store;
    MemoryAudio audio;
    RecordingUrlOpener urls;
    RecordingLog log;
    RecordingDiagnostics diagnostics;
    std::unique_ptr<GameSession> session;
};

struct Difference {
    double mean = 0.0;  // of every channel of every pixel, 0..255
    int farOff = 0;     // blocks of 2 x 2 pixels with a channel far off on average
};

int Channel(const SDL_Surface& s, int x, int y, int c) {
    return static_cast<const Uint8*>(s.pixels)[y * s.pitch + x * 4 + c];
}

// The first row in which two pictures of the window differ by any byte; -1 when none does.
int FirstRowDiffering(const SDL_Surface& a, const SDL_Surface& b) {
    for (int y = 0; y < kHeight; ++y) {
        const auto* p = static_cast<const Uint8*>(a.pixels) + y * a.pitch;
        const auto* q = static_cast<const Uint8*>(b.pixels) + y * b.pitch;
        if (!std::equal(p, p + kWidth * 4, q)) {
            return y;
        }
    }
    return -1;
}

Difference Compare(const SDL_Surface& a, const SDL_Surface& b) {
    Difference d;
    double sum = 0.0;
    for (int y = 0; y < kHeight; y += 2) {
        for (int x = 0; x < kWidth; x += 2) {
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
    d.mean = sum / (3.0 * kWidth * kHeight);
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

// A painter that draws again only what changed, on a surface that keeps its pixels, against
// one that draws every frame whole: the same pixels after every frame of a played game.
TEST_F(SdlPainterTest, APartialRedrawLooksAsAWholeOne) {
    struct Output : Canvas {
        PictureLibrary pictures;
    };
    const auto open = [this] {
        Output out{Open(), {}};
        if (out.painter) {
            out.pictures = out.painter->FromAtlas(GamePictures());
        }
        return out;
    };
    Output partial = open();
    Output whole = open();
    ASSERT_TRUE(partial.painter && whole.painter);
    HeadlessRunner& runner = session->runner();
    int frame = 0;
    int partials = 0;
    int unchanged = 0;
    const auto draw = [&](Output& out, bool all) {
        if (all) {
            out.painter->Invalidate();
        }
        const Node& root = session->scene().root();
        out.painter->Begin(kWidth, kHeight, BackdropColour(root, Colour::Bytes(238, 241, 246)));
        DrawScene(root, *out.painter, out.pictures);
        const bool changed = out.painter->End();
        SDL_RenderFlush(out.renderer.get());
        return changed;
    };
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            runner.Frame();
            ++frame;
            const bool changed = draw(partial, false);
            draw(whole, true);
            const SDL_Rect r = partial.painter->lastRedrawn();
            unchanged += changed ? 0 : 1;
            partials += changed && r.w * r.h < kWidth * kHeight ? 1 : 0;
            const int row = FirstRowDiffering(*partial.surface, *whole.surface);
            ASSERT_EQ(row, -1) << "frame " << frame << ", row " << row << " differs (redrawn "
                               << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
        }
    };
    frames(120);
    runner.Tap(std::string(paths::kModeButton));
    frames(60);
    runner.Tap(std::string(paths::kStartButton));
    frames(60);
    runner.Tap(paths::LevelButton(0));
    frames(90);
    for (int i = 0; i < 3; ++i) {
        const std::string& right = QuestionAndAnswerScript::Instance()->nowAnswer();
        ASSERT_EQ(right.size(), 1u);
        runner.Tap(paths::Answer(right[0] - '0'));
        frames(60);
    }
    const std::string& right = QuestionAndAnswerScript::Instance()->nowAnswer();
    ASSERT_EQ(right.size(), 1u);
    runner.Tap(paths::Answer((right[0] - '0' + 1) % 4));
    frames(150);
    // Both ways were taken: otherwise this compared whole redraws only.
    EXPECT_GT(partials, 0);
    EXPECT_GT(unchanged, 0);
}

// Two small changes at opposite corners are drawn again where they are, not across the window
// between them, and the frame still looks as one drawn whole.
TEST_F(SdlPainterTest, ChangesFarApartAreDrawnAgainApart) {
    const Canvas partialCanvas = Open();
    const Canvas wholeCanvas = Open();
    ASSERT_TRUE(partialCanvas.painter && wholeCanvas.painter);
    SdlPainter* const partial = partialCanvas.painter.get();
    SdlPainter* const whole = wholeCanvas.painter.get();
    SDL_Renderer* const partialRenderer = partialCanvas.renderer.get();
    SDL_Renderer* const wholeRenderer = wholeCanvas.renderer.get();
    SDL_Surface* const partialSurface = partialCanvas.surface.get();
    SDL_Surface* const wholeSurface = wholeCanvas.surface.get();
    const Colour backdrop = Colour::Bytes(238, 241, 246);
    const auto draw = [&](SdlPainter& painter, SDL_Renderer& renderer, float shift, bool all) {
        if (all) {
            painter.Invalidate();
        }
        painter.Begin(kWidth, kHeight, backdrop);
        painter.FillRoundedRect({{60.0f, 60.0f}, {960.0f, 1800.0f}}, 40.0f,
                                Colour::Bytes(255, 255, 255));
        painter.FillCircle({150.0f + shift, 150.0f}, 40.0f, Colour::Bytes(24, 140, 86));
        painter.DrawText("Snapsum", {{300.0f, 800.0f}, {480.0f, 120.0f}}, 64.0f,
                         Colour::Bytes(92, 124, 250), TextAlign::centre, true);
        painter.FillCircle({930.0f, 1770.0f - shift}, 40.0f, Colour::Bytes(220, 60, 60));
        const bool changed = painter.End();
        SDL_RenderFlush(&renderer);
        return changed;
    };
    for (const float shift : {0.0f, 0.0f, 0.0f, 12.0f, 30.0f}) {
        SCOPED_TRACE(shift);
        const bool changed = draw(*partial, *partialRenderer, shift, false);
        draw(*whole, *wholeRenderer, shift, true);
        const SDL_Rect r = partial->lastRedrawn();
        if (shift > 0.0f) {
            ASSERT_TRUE(changed);
            EXPECT_GT(r.w * r.h, kWidth * kHeight / 2) << "the bounds span both corners";
            EXPECT_LT(partial->lastRedrawnPixels(), kWidth * kHeight / 20);
        }
        const int row = FirstRowDiffering(*partialSurface, *wholeSurface);
        ASSERT_EQ(row, -1) << "row " << row << " differs";
    }
}

// Discs and rings are worked out pixel by pixel for the atlas, their soft edges one pixel at a
// time and the rest in runs. Each must cover every pixel as its distance to the centre says,
// from a dot to the badge at launch, still (from the atlas, or a texture of its own when too
// large for it) and being resized (from the frame's moving shapes, coloured in their pixels),
// whole and fading. Triangles are no reference here: SDL's software renderer leaves seams between
// them.
TEST_F(SdlPainterTest, DiscsAndRingsCoverWhatTheirDistanceSays) {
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
                painter->Begin(kWidth, kHeight, Colour::Bytes(255, 255, 255));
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
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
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

// With a GPU, the opaque fills that nothing drawn before them overlaps are drawn first,
// together; one over something drawn before it must stay over it.
TEST_F(SdlPainterTest, AnOpaqueFillStaysOverWhatWasDrawnBeforeIt) {
    for (const Path path : {Path::software, Path::gpu}) {
        SCOPED_TRACE(path == Path::gpu ? "GPU" : "software");
        const Canvas canvas = Open(true, path);
        ASSERT_TRUE(canvas.painter);
        SdlPainter* const painter = canvas.painter.get();
        SDL_Renderer* const renderer = canvas.renderer.get();
        const SDL_Surface& surface = *canvas.surface;
        for (int i = 0; i < 3; ++i) {
            painter->Begin(kWidth, kHeight, Colour::Bytes(255, 255, 255));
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

// With the software renderer, a translucent fill over nothing but the backdrop is filled in the
// colour the two blend to: the same pixels as SDL's blending, and one over something else still
// blends with it.
TEST_F(SdlPainterTest, ATranslucentFillLooksAsSdlBlendsIt) {
    const Colour backdrop = Colour::Bytes(238, 241, 246);
    const Colour fading = Colour::Bytes(92, 124, 250, 77);
    const Canvas canvas = Open();
    ASSERT_TRUE(canvas.painter);
    for (int i = 0; i < 3; ++i) {
        canvas.painter->Begin(kWidth, kHeight, backdrop);
        canvas.painter->FillCircle({540.0f, 1400.0f}, 200.0f, Colour::Bytes(200, 0, 0));
        canvas.painter->FillRect({{100.0f, 100.0f}, {400.0f, 300.0f}}, fading);
        canvas.painter->FillRect({{500.0f, 1360.0f}, {80.0f, 80.0f}}, fading);
        canvas.painter->End();
        SDL_RenderFlush(canvas.renderer.get());
    }
    // The same fills drawn by SDL alone, blended.
    Canvas reference = Open();
    SDL_Renderer* const r = reference.renderer.get();
    SDL_SetRenderDrawColor(r, 238, 241, 246, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 200, 0, 0, 255);
    const SDL_Rect underDisc{250, 680, 40, 40};
    SDL_RenderFillRect(r, &underDisc);
    SDL_SetRenderDrawColor(r, 92, 124, 250, 77);
    const SDL_Rect alone{50, 50, 200, 150};
    SDL_RenderFillRect(r, &alone);
    SDL_RenderFillRect(r, &underDisc);
    SDL_RenderFlush(r);
    for (const auto& [x, y, what] : {std::tuple{60, 60, "the fill over the backdrop"},
                                     {249, 199, "its far corner"},
                                     {270, 700, "the fill over the disc"}}) {
        SCOPED_TRACE(what);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(Channel(*canvas.surface, x, y, c), Channel(*reference.surface, x, y, c));
        }
    }
}

}  // namespace
}  // namespace snapsum

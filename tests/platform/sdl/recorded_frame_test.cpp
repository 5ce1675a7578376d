// The recorded frame and its diff, on a canvas: a frame drawn again only where it changed looks
// as one drawn whole, and a translucent fill filled solid looks as SDL blends it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/node_paths.h"
#include "app/pictures.h"
#include "fixtures/painter_canvas.h"
#include "game/play/question_and_answer_script.h"

namespace snapsum {
namespace {

using fixtures::Channel;
using fixtures::FirstRowDiffering;
using fixtures::kCanvasHeight;
using fixtures::kCanvasWidth;

class RecordedFrameTest : public fixtures::PainterCanvasTest {};

// A painter that draws again only what changed, on a surface that keeps its pixels, against
// one that draws every frame whole: the same pixels after every frame of a played game.
TEST_F(RecordedFrameTest, APartialRedrawLooksAsAWholeOne) {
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
        out.painter->Begin(kCanvasWidth, kCanvasHeight,
                           BackdropColour(root, Colour::Bytes(238, 241, 246)));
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
            partials += changed && r.w * r.h < kCanvasWidth * kCanvasHeight ? 1 : 0;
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
TEST_F(RecordedFrameTest, ChangesFarApartAreDrawnAgainApart) {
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
        painter.Begin(kCanvasWidth, kCanvasHeight, backdrop);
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
            EXPECT_GT(r.w * r.h, kCanvasWidth * kCanvasHeight / 2)
                << "the bounds span both corners";
            EXPECT_LT(partial->lastRedrawnPixels(), kCanvasWidth * kCanvasHeight / 20);
        }
        const int row = FirstRowDiffering(*partialSurface, *wholeSurface);
        ASSERT_EQ(row, -1) << "row " << row << " differs";
    }
}

// With the software renderer, a translucent fill over nothing but the backdrop is filled in the
// colour the two blend to: the same pixels as SDL's blending, and one over something else still
// blends with it.
TEST_F(RecordedFrameTest, ATranslucentFillLooksAsSdlBlendsIt) {
    const Colour backdrop = Colour::Bytes(238, 241, 246);
    const Colour fading = Colour::Bytes(92, 124, 250, 77);
    const Canvas canvas = Open();
    ASSERT_TRUE(canvas.painter);
    for (int i = 0; i < 3; ++i) {
        canvas.painter->Begin(kCanvasWidth, kCanvasHeight, backdrop);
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

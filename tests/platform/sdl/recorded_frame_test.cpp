// The recorded frame and its diff. Two frames built by hand give exactly the rectangles that
// changed, and the backdrop shows exactly where no solid fill covers it; on a canvas, a frame
// drawn again only where it changed looks as one drawn whole, and a translucent fill filled
// solid looks as SDL blends it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "app/content/node_paths.h"
#include "app/content/pictures.h"
#include "fixtures/painter_canvas.h"
#include "game/play/question_and_answer_script.h"
#include "platform/sdl/recorded_frame.h"

namespace snapsum {
namespace {

using fixtures::Channel;
using fixtures::FirstRowDiffering;
using fixtures::kWindowHeight;
using fixtures::kWindowWidth;

// A draw of a hand-made frame: a fill, or a copy of a texture of `source`'s size.
struct Kept {
    SDL_FRect target;
    SDL_Color colour;
    SDL_Rect source{};  // a copy when not empty
};

RecordedFrame Frame(const std::vector<Kept>& draws) {
    RecordedFrame frame;
    frame.width = kWindowWidth;
    frame.height = kWindowHeight;
    frame.backdrop = {238, 241, 246, 255};
    for (const Kept& d : draws) {
        if (d.source.w > 0) {
            frame.KeepCopy(nullptr, 1, d.source, d.target, d.colour);
        } else {
            frame.KeepFill(d.target, d.colour);
        }
    }
    return frame;
}

std::vector<std::tuple<int, int, int, int>> Sorted(const std::vector<SDL_Rect>& rects) {
    std::vector<std::tuple<int, int, int, int>> sorted;
    for (const SDL_Rect& r : rects) {
        sorted.emplace_back(r.y, r.x, r.w, r.h);
    }
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

constexpr SDL_Color kRed{200, 0, 0, 255};
constexpr SDL_Color kBlue{0, 0, 220, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr Kept kBackground{{0, 0, 540, 960}, kWhite};

// A window of no pixels (minimised to nothing) draws nothing, even when it must be drawn whole:
// there is nothing to draw into, and nothing of the frame is looked at.
TEST(PlanRedrawTest, AnOutputOfNoPixelsIsNotDrawn) {
    RecordedFrame before = Frame({kBackground, {{10, 10, 20, 20}, kRed}});
    RecordedFrame now = Frame({kBackground});
    now.width = 0;
    now.height = 0;
    for (const bool whole : {true, false}) {
        const Redraw redraw = PlanRedraw(before, now, whole, true);
        EXPECT_TRUE(redraw.areas.empty()) << whole;
        EXPECT_FALSE(redraw.all) << whole;
        EXPECT_EQ(redraw.pixels, 0) << whole;
    }
}

// A draw touches its target's whole pixels and one around them (a soft edge): a fill of
// (10, 10) 20 x 20 may touch (9, 9) 22 x 22. The areas come in any order.
TEST(ChangedAreasTest, TwoFramesGiveExactlyTheRectanglesThatChanged) {
    // Seven 40 x 40 fills too far apart to unite cheaply, in rows and columns.
    std::vector<Kept> sevenRed{kBackground};
    std::vector<Kept> sevenBlue{kBackground};
    for (int i = 0; i < 7; ++i) {
        const SDL_FRect at{static_cast<float>(10 + 200 * (i % 3)),
                           static_cast<float>(10 + 300 * (i / 3)), 40, 40};
        sevenRed.push_back({at, kRed});
        sevenBlue.push_back({at, kBlue});
    }
    struct Case {
        const char* name;
        std::vector<Kept> before;
        std::vector<Kept> now;
        std::vector<SDL_Rect> changed;
    };
    const Case cases[] = {
        {"nothing changed",
         {kBackground, {{10, 10, 20, 20}, kRed}},
         {kBackground, {{10, 10, 20, 20}, kRed}},
         {}},
        {"one draw moved: where it was and where it is, as one",
         {kBackground, {{10, 10, 20, 20}, kRed}},
         {kBackground, {{16, 10, 20, 20}, kRed}},
         {{9, 9, 28, 22}}},
        {"a draw added between two that stay",
         {kBackground, {{10, 10, 20, 20}, kRed}},
         {kBackground, {{100, 100, 10, 10}, kBlue}, {{10, 10, 20, 20}, kRed}},
         {{99, 99, 12, 12}}},
        {"a draw taken away",
         {kBackground, {{100, 100, 10, 10}, kBlue}, {{10, 10, 20, 20}, kRed}},
         {kBackground, {{10, 10, 20, 20}, kRed}},
         {{99, 99, 12, 12}}},
        {"two changes far apart stay apart, and one unchanged between them is not drawn",
         {kBackground,
          {{10, 10, 20, 20}, kRed},
          {{200, 400, 100, 100}, kRed},
          {{500, 900, 20, 20}, kRed}},
         {kBackground,
          {{10, 10, 20, 20}, kBlue},
          {{200, 400, 100, 100}, kRed},
          {{500, 900, 20, 20}, kBlue}},
         {{9, 9, 22, 22}, {499, 899, 22, 22}}},
        {"two changes near each other are drawn as one",
         {kBackground, {{10, 10, 20, 20}, kRed}, {{40, 10, 20, 20}, kRed}},
         {kBackground, {{10, 10, 20, 20}, kBlue}, {{40, 10, 20, 20}, kBlue}},
         {{9, 9, 52, 22}}},
        {"an opaque fill over the window changed: all of it",
         {kBackground, {{10, 10, 20, 20}, kRed}},
         {{{0, 0, 540, 960}, kBlue}, {{10, 10, 20, 20}, kRed}},
         {{-1, -1, 542, 962}}},
        {"a change under part of a scaled copy takes in the whole copy",
         {{{100, 100, 100, 40}, kWhite, {0, 0, 50, 20}}, {{90, 90, 20, 20}, kRed}},
         {{{100, 100, 100, 40}, kWhite, {0, 0, 50, 20}}, {{90, 90, 20, 20}, kBlue}},
         {{89, 89, 112, 52}}},
        {"more than six changes: the two nearest are united",
         sevenRed,
         sevenBlue,
         {{9, 9, 242, 42},
          {409, 9, 42, 42},
          {9, 309, 42, 42},
          {209, 309, 42, 42},
          {409, 309, 42, 42},
          {9, 609, 42, 42}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sorted(Changed(Frame(c.before), Frame(c.now))), Sorted(c.changed));
        EXPECT_EQ(Differs(Frame(c.before), Frame(c.now)), !c.changed.empty());
    }
}

// The backdrop is filled only where no solid fill of the frame covers the area, inside the clip.
TEST(UncoveredTest, TheBackdropGoesOnlyWhereNoSolidFillCoversIt) {
    constexpr SDL_Rect kArea{0, 0, 100, 100};
    constexpr SDL_Color kFaint{0, 0, 220, 128};
    struct Case {
        const char* name;
        std::vector<Kept> draws;
        SDL_Rect area;  // drawn again, and the clip
        std::vector<SDL_Rect> bare;
    };
    const Case cases[] = {
        {"nothing drawn: all of it", {}, kArea, {kArea}},
        {"an opaque fill in the middle: the four sides around it",
         {{{20, 20, 60, 60}, kRed}},
         kArea,
         {{0, 0, 100, 20}, {0, 80, 100, 20}, {0, 20, 20, 60}, {80, 20, 20, 60}}},
        {"an opaque fill over all of it: nothing", {{{0, 0, 100, 100}, kRed}}, kArea, {}},
        {"a fill off whole pixels is not known to cover them",
         {{{20.5f, 20, 60, 60}, kRed}},
         kArea,
         {kArea}},
        {"a translucent fill over the backdrop alone is filled solid",
         {{{20, 20, 60, 60}, kFaint}},
         kArea,
         {{0, 0, 100, 20}, {0, 80, 100, 20}, {0, 20, 20, 60}, {80, 20, 20, 60}}},
        {"a translucent fill over another draw blends with it",
         {{{0, 0, 30, 30}, kWhite, {0, 0, 30, 30}}, {{20, 20, 60, 60}, kFaint}},
         kArea,
         {kArea}},
        {"the clip cuts the fill",
         {{{20, 20, 60, 60}, kRed}},
         {0, 0, 50, 100},
         {{0, 0, 50, 20}, {0, 80, 50, 20}, {0, 20, 20, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordedFrame frame = Frame(c.draws);
        std::vector<SDL_Color> solids;
        FindSolidFills(frame, solids);
        EXPECT_EQ(Sorted(Uncovered(frame, solids, c.area, c.area)), Sorted(c.bare));
    }
}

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
        out.painter->Begin(kWindowWidth, kWindowHeight, kCanvas,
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
            partials += changed && r.w * r.h < kWindowWidth * kWindowHeight ? 1 : 0;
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
        painter.Begin(kWindowWidth, kWindowHeight, kCanvas, backdrop);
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
            EXPECT_GT(r.w * r.h, kWindowWidth * kWindowHeight / 2)
                << "the bounds span both corners";
            EXPECT_LT(partial->lastRedrawnPixels(), kWindowWidth * kWindowHeight / 20);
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
        canvas.painter->Begin(kWindowWidth, kWindowHeight, kCanvas, backdrop);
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

// The text cache. A text an animation scales is drawn from the size it rests at until its own
// size holds for two frames, and never goes missing meanwhile; over its budget the cache lets
// go of the lines drawn least lately, never of one drawn in this frame.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/font_locator.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/text_cache.h"

namespace snapsum {
namespace {

constexpr SDL_Color kInk{255, 255, 255, 255};

class TextCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        std::string error;
        const std::optional<FontFiles> fonts = LocateFonts(error);
        ASSERT_TRUE(fonts) << error;
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        ASSERT_TRUE(renderer) << SDL_GetError();
        cache = TextCache::Open(*renderer, *fonts, error);
        ASSERT_TRUE(cache) << error;
    }
    void TearDown() override {
        cache.reset();
        TTF_Quit();
    }

    // One frame that draws `text` at this size; its lines.
    TextCache::Block Frame(const std::string& text, TextCache::Size size) {
        cache->BeginFrame();
        TextCache::Block block = cache->Lines(text, size, false, kInk);
        cache->EndFrame();
        return block;
    }

    SurfacePtr surface;
    RendererPtr renderer;
    std::optional<TextCache> cache;
};

TEST_F(TextCacheTest, AScaledTextIsDrawnFromItsRestingSizeUntilItsOwnHolds) {
    struct Step {
        int pixels;  // drawn at
        int rest;    // rests at
        float factor;
    };
    struct Case {
        const char* name;
        std::vector<Step> frames;
    };
    const Case cases[] = {
        {"at rest: at its own size at once", {{40, 40, 1.0f}}},
        {"scaled and held: its own size from the second frame",
         {{30, 40, 0.75f}, {30, 40, 1.0f}, {30, 40, 1.0f}}},
        {"growing on every frame: always from the size it rests at",
         {{30, 40, 0.75f}, {32, 40, 0.8f}, {34, 40, 0.85f}, {36, 40, 0.9f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case with lines of its own, which the cases before did not make.
        const std::string text = std::string(c.name) + "\n(" + c.name + ")";
        for (const Step& step : c.frames) {
            SCOPED_TRACE(step.pixels);
            const TextCache::Block block =
                Frame(text, {static_cast<float>(step.pixels), step.pixels, step.rest});
            ASSERT_EQ(block.lines.size(), 2u) << "the text is missing";
            for (const TextCache::Line& line : block.lines) {
                EXPECT_FLOAT_EQ(line.factor, step.factor);
            }
        }
    }
}

TEST_F(TextCacheTest, OverItsBudgetTheLinesDrawnLeastLatelyGoFirst) {
    constexpr int kLines = 300;
    const TextCache::Size size{20.0f, 20, 20};
    for (int i = 0; i < kLines; ++i) {
        cache->BeginFrame();
        ASSERT_FALSE(cache->Lines("line " + std::to_string(i), size, false, kInk).lines.empty());
        cache->EndFrame();
    }
    EXPECT_LT(cache->size(), static_cast<std::size_t>(kLines)) << "nothing let go";
    // A frame of more lines than the budget keeps them all while they are drawn, and the line
    // drawn last before it is still the one rasterised then.
    const std::uint64_t last = Frame("line 299", size).lines[0].text->serial;
    cache->BeginFrame();
    std::vector<std::uint64_t> serials;
    for (int i = 0; i < kLines; ++i) {
        serials.push_back(
            cache->Lines("many " + std::to_string(i), size, false, kInk).lines[0].text->serial);
    }
    cache->EndFrame();
    EXPECT_EQ(cache->size(), static_cast<std::size_t>(kLines));
    cache->BeginFrame();
    for (int i = 0; i < kLines; ++i) {
        ASSERT_EQ(
            cache->Lines("many " + std::to_string(i), size, false, kInk).lines[0].text->serial,
            serials[static_cast<std::size_t>(i)])
            << "line " << i << " was let go while drawn";
    }
    cache->EndFrame();
    EXPECT_NE(Frame("line 299", size).lines[0].text->serial, last)
        << "a line drawn before the frame of many lines outlived them";
}

}  // namespace
}  // namespace snapsum

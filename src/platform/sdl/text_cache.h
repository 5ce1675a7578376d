// The window painter's lines of text, rasterised by SDL2_ttf and kept as textures.
//  - Opens the two faces (a missing bold is the regular emboldened), unhinted.
//  - A line at the window's pixel size, or, while an animation scales it, at the size it rests
//    at (scaled when drawn) until the new size holds for two frames.
//  - Keeps what was drawn lately, within a budget of lines and bytes; the least recently drawn
//    go first, never one drawn in this frame.
//  - Does not lay lines out nor draw them: the painter does.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sdl/font_locator.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/wanted_two_frames.h"

namespace snapsum {

struct CachedText {
    TexturePtr texture;
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
    std::uint64_t serial = 0;  // names the texture's pixels in a kept draw
};

class TextCache {
public:
    // The largest text rasterised, in pixels.
    static constexpr int kLargest = 1000;

    // The size a text is drawn at: `exact` pixels, `pixels` rounded, and `rest` the rounded size
    // it rests at once the animation scaling it is over (`pixels` when none is).
    struct Size {
        float exact = 0.0f;
        int pixels = 0;
        int rest = 0;
    };
    // A rasterised line, drawn `factor` times its size.
    struct Line {
        const CachedText* text = nullptr;
        float factor = 1.0f;
    };
    // The lines of a text, each at the font's own line height.
    struct Block {
        std::vector<Line> lines;  // empty when a line cannot be had
    };

    // Nothing, and one line in `error`, when a font cannot be opened.
    static std::optional<TextCache> Open(SDL_Renderer& renderer, const FontFiles& fonts,
                                         std::string& error);

    // The lines of `text` (split at '\n') in `ink`.
    Block Lines(std::string_view text, Size size, bool bold, SDL_Color ink);
    void BeginFrame() { ++frame_; }
    // Lets go of the lines not drawn for a while, when over the budget.
    void EndFrame();
    // Textures are gone after a render device reset.
    void Forget();
    std::size_t size() const { return texts_.size(); }

private:
    TextCache(SDL_Renderer& renderer, FontPtr regular, FontPtr bold);
    // One line at `size`, or at the size it rests at, scaled.
    Line Find(std::string_view line, Size size, bool bold, SDL_Color ink);
    // The line rendered at this many pixels in `colour`: made at once when `now`, otherwise once
    // it was wanted in the frame before too; null when it is not there.
    const CachedText* Rasterise(std::string_view text, int pixels, bool bold, SDL_Color colour,
                                bool now);

    SDL_Renderer* renderer_;
    FontPtr regular_;
    FontPtr bold_;
    std::unordered_map<std::string, CachedText> texts_;
    std::size_t bytes_ = 0;
    WantedTwoFrames wanted_;  // lines missed
    std::uint64_t frame_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::string key_;  // the key being looked up
};

}  // namespace snapsum

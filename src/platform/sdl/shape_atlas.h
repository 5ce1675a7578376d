// The window painter's textures of shapes, drawn once at their pixel size.
//  - The atlas: discs, rings and pictures in white (tinted when drawn), on shelves, each made
//    once it is wanted two frames running; full, it starts over at the next frame. A white
//    patch at its corner is what plain quads and triangles sample.
//  - Moving shapes (software renderer): a disc or ring an animation resizes, made again each
//    frame in its colour, in an atlas of their own or a texture of its own when too large.
//  - Does not draw to the window: it gives places in textures, the painter draws them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "draw/painter.h"
#include "platform/sdl/sdl_handles.h"

namespace snapsum {

// Where the next shapes go in an atlas: on shelves, left to right and top to bottom, a clear
// pixel between them.
struct Shelves {
    int width = 0;
    int height = 0;
    SDL_Point next{};
    int shelfHeight = 0;
    // Null when a w x h shape no longer fits.
    std::optional<SDL_Rect> Place(int w, int h);
    void Start(SDL_Point at, int firstHeight);
};

class ShapeAtlas {
public:
    // Draws a shape's image on a clear white surface, in its alpha; whether it could.
    using Ink = std::function<bool(SDL_Surface&)>;
    using Drawing = std::function<void(Painter&)>;
    // A disc or ring: its place in the atlas (white, tinted when copied), or in a texture of
    // this frame's moving shapes (in the colour it was asked for).
    struct Round {
        const SDL_Rect* place = nullptr;
        SDL_Texture* texture = nullptr;  // null: the atlas
    };

    // The atlas: 2 MiB of pixels, made at the first shape.
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 512;
    // The atlas of moving shapes, 512 KiB, made at the first.
    static constexpr int kMovingWidth = 512;
    static constexpr int kMovingHeight = 256;
    // Around a shape, room for its soft edge.
    static constexpr float kPad = 2.0f;
    // The white patch at the atlas's corner, and where a plain triangle samples it.
    static constexpr int kWhite = 2;
    static constexpr SDL_FRect kWhitePatch{0.0f, 0.0f, kWhite, kWhite};
    static constexpr SDL_FPoint kWhiteCentre{0.5f * kWhite / kWidth, 0.5f * kWhite / kHeight};

    // Without `enabled` there are no shapes: every one goes as triangles.
    ShapeAtlas(SDL_Renderer& renderer, bool enabled);

    // Whether a disc or ring missing from the atlas goes into the frame's moving shapes (on
    // SDL's software renderer, which draws triangles slowly).
    void UseMovingShapes(bool on) { movingShapes_ = on; }
    // A new frame: a full atlas starts over, and the moving shapes are made again.
    void BeginFrame();
    // The shapes missed in this frame are wanted in the next.
    void EndFrame();
    // Textures are gone after a render device reset.
    void Forget();

    // Whether shapes are on and the atlas is there (made at the first call).
    bool Ready();
    // The atlas's place of the shape under `key`, drawn by `ink` on a clear `width` x `height`
    // pixels when missing and wanted in the frame before too; null when it cannot be had now.
    const SDL_Rect* Shape(const std::string& key, int width, int height, const Ink& ink);
    // A disc of radius r pixels, and a ring of centre radius r and thickness t.
    Round Disc(float r, Colour colour);
    Round Ring(float r, float t, Colour colour);
    // The side of the square place of a disc or ring.
    static float RoundSide(float radius, float thickness);
    // The key of a picture drawn `size` pixels large in `colour`.
    static std::string PictureKey(Vec2 size, std::string_view name, SDL_Color colour);
    // An ink that draws through a painter of triangles.
    static Ink Painted(Drawing draw);

    bool enabled() const { return enabled_; }
    SDL_Texture* texture() const { return atlas_.get(); }
    // What the textures hold: a kept draw of one is the same only in the same generation.
    std::uint64_t generation() const { return generation_; }
    std::uint64_t movingGeneration() const { return movingGeneration_; }
    std::size_t size() const { return slots_.size(); }

private:
    Round RoundShape(const std::string& key, float side, const Ink& ink, Colour colour);
    // A place for a square shape drawn only for this frame in `colour`, and its texture; null
    // when there is no room.
    const SDL_Rect* MovingShape(int side, const Ink& ink, Colour colour, SDL_Texture*& texture);
    // Draws a shape by `ink` into `place` of `texture`.
    static bool Make(SDL_Texture& texture, const SDL_Rect& place, const Ink& ink);

    SDL_Renderer& renderer_;
    bool enabled_;
    bool movingShapes_ = false;
    TexturePtr atlas_;
    bool atlasFailed_ = false;
    std::unordered_map<std::string, SDL_Rect> slots_;
    std::unordered_set<std::string> wantedBefore_;  // shapes missed in the frame before
    std::unordered_set<std::string> wantedNow_;
    Shelves shelves_{kWidth, kHeight, {}, 0};
    int madeThisFrame_ = 0;
    std::uint64_t generation_ = 1;
    bool clearAtlas_ = false;  // the atlas was full: cleared at the next frame
    // Discs and rings drawn only for the frame, made again each frame.
    TexturePtr moving_;
    bool movingFailed_ = false;
    Shelves movingShelves_{kMovingWidth, kMovingHeight, {}, 0};
    std::deque<SDL_Rect> movingPlaces_;
    std::vector<TexturePtr> movingLarge_;  // moving shapes too large for its atlas
    std::uint64_t movingGeneration_ = 1;
};

}  // namespace snapsum

// The window painter's textures of shapes, drawn once at their pixel size.
//  - The atlas: discs, rings and pictures in white (tinted when drawn), on shelves, each made
//    once it is wanted two frames running. It starts at what the start screen needs and doubles
//    as it fills, drawing the shapes it holds again at their places in the larger texture, up to
//    its largest size; full at that, it starts over at the next frame. A white patch at its
//    corner is what plain quads and triangles sample.
//  - Moving shapes (software renderer): a disc or ring an animation resizes, made again each
//    frame in its colour, straight into an atlas of their own (whole from the launch on, whose
//    growing buttons fill it) or a texture of its own when too large.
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
#include <vector>

#include "draw/painter.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/wanted_two_frames.h"

namespace snapsum {

// Where the next shapes go in an atlas: on shelves, left to right and top to bottom, a clear
// pixel between them. A shape goes on the least tall shelf that is tall enough and has room for
// it, else on the last (which grows as tall as its tallest), else on a new one below.
class Shelves {
public:
    Shelves(int width, int height) : width_(width), height_(height) { Start({0, 0}, 0); }
    // Null when a w x h shape no longer fits.
    std::optional<SDL_Rect> Place(int w, int h);
    // Empty, the first shelf starting at `at` as tall as `firstHeight`.
    void Start(SDL_Point at, int firstHeight);
    // The atlas grew: every shelf has room to the right, and there is room below the last.
    void Grow(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int next = 0;  // where the next shape on it goes across
    };
    int width_;
    int height_;
    std::vector<Shelf> shelves_;  // never empty; the last one may grow taller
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

    // The atlas: made at the first shape at what the start screen's shapes take on shelves
    // (1 MiB), doubled as it fills, up to 2 MiB.
    static constexpr SDL_Point kFirstSize{1024, 256};
    static constexpr SDL_Point kLargestSize{1024, 512};
    // The atlas of moving shapes, 512 KiB, made at the first: the launch's second frame fills it
    // (the start screen's buttons growing in), so it does not start smaller.
    static constexpr SDL_Point kMovingSize{512, 256};
    // Around a shape, room for its soft edge.
    static constexpr float kPad = 2.0f;
    // The white patch at the atlas's corner, and where a plain triangle samples it.
    static constexpr int kWhite = 2;
    static constexpr SDL_FRect kWhitePatch{0.0f, 0.0f, kWhite, kWhite};

    // Without `enabled` there are no shapes: every one goes as triangles.
    ShapeAtlas(SDL_Renderer& renderer, bool enabled);

    // Whether a disc or ring missing from the atlas goes into the frame's moving shapes (on
    // SDL's software renderer, which draws triangles slowly).
    void UseMovingShapes(bool on) { movingShapes_ = on; }
    // A new frame: an atlas that was short of room grows (or, at its largest, starts over), and
    // the moving shapes are made again.
    void BeginFrame();
    // The shapes missed in this frame are wanted in the next.
    void EndFrame();
    // Textures are gone after a render device reset.
    void Forget();

    // Whether shapes are on and the atlas is there (made at the first call).
    bool Ready();
    // The atlas's place of the shape under `key`, drawn by `ink` on a clear `width` x `height`
    // pixels when missing and wanted in the frame before too; null when it cannot be had now.
    // The ink is kept to draw the shape again when the atlas grows: it owns what it draws from.
    const SDL_Rect* Shape(const std::string& key, int width, int height, const Ink& ink);
    // The atlas's place of the shape under `key`, if it holds it.
    const SDL_Rect* Placed(const std::string& key) const;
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
    // The atlas's size in pixels (what it will be made at, before the first shape).
    SDL_Point atlasSize() const { return {shelves_.width(), shelves_.height()}; }
    // Where a triangle samples the white patch, in texture coordinates.
    SDL_FPoint WhiteCentre() const;
    // What the textures hold: a kept draw of one is the same only in the same generation (a
    // grown atlas is a new texture, and a new generation).
    std::uint64_t generation() const { return generation_; }
    std::uint64_t movingGeneration() const { return movingGeneration_; }
    std::size_t size() const { return slots_.size(); }

private:
    // A shape in the atlas: its place, and the ink that draws it there again when it grows.
    struct Slot {
        SDL_Rect place{};
        Ink ink;
    };
    // The atlas made at its size, with the white patch; whether it could be.
    bool Create();
    // Doubles the atlas and draws its shapes again at their places.
    void Grow();
    // Paints a disc or ring on every pixel of a surface, in a colour (white for the atlas).
    using Paint = std::function<void(SDL_Surface&, SDL_Color)>;
    Round RoundShape(const std::string& key, float side, const Paint& paint, Colour colour);
    // A place for a square shape drawn only for this frame in `colour`, and its texture; null
    // when there is no room.
    const SDL_Rect* MovingShape(int side, const Paint& paint, SDL_Color colour,
                                SDL_Texture*& texture);
    // A texture a moving shape is painted straight into (the software renderer's texture is
    // its pixels), or null.
    TexturePtr MovingTexture(int width, int height);
    // Paints a moving shape into `place` of a texture of MovingTexture.
    static bool PaintInto(SDL_Texture& texture, const SDL_Rect& place, const Paint& paint,
                          SDL_Color colour);
    // Draws a shape by `ink` into `place` of `texture`.
    static bool Make(SDL_Texture& texture, const SDL_Rect& place, const Ink& ink);

    SDL_Renderer& renderer_;
    bool enabled_;
    bool movingShapes_ = false;
    TexturePtr atlas_;
    bool atlasFailed_ = false;
    std::unordered_map<std::string, Slot> slots_;
    WantedTwoFrames wanted_;  // shapes missed
    Shelves shelves_{kFirstSize.x, kFirstSize.y};
    int madeThisFrame_ = 0;
    std::uint64_t generation_ = 1;
    bool fullAtlas_ = false;  // a shape found no room: the atlas grows or starts over next frame
    // Discs and rings drawn only for the frame, made again each frame.
    TexturePtr moving_;
    bool movingFailed_ = false;
    Shelves movingShelves_{kMovingSize.x, kMovingSize.y};
    std::deque<SDL_Rect> movingPlaces_;
    std::vector<TexturePtr> movingLarge_;  // moving shapes too large for its atlas
    std::uint64_t movingGeneration_ = 1;
};

}  // namespace snapsum

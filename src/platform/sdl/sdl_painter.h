// The painter of the desktop window. Discs, rings, the corners of rounded rectangles and
// pictures are drawn once at their pixel size into one atlas texture (white, tinted per vertex),
// filled as they are needed two frames running, so a frame is mostly quads of one texture in
// one batch; rectangles and the straight parts of rounded ones are quads of a white patch, and
// the backdrop is the clear. With a GPU renderer, the opaque ones that nothing drawn before them
// overlaps go first, in one batch without texture or blending (far cheaper pixels, on llvmpipe
// most of all). With SDL's software renderer, rectangles are fills, the backdrop is filled only
// where no opaque fill covers it, and a disc or ring that an animation resizes goes into a small
// atlas made again each frame, in its colour. What the atlases do not hold (arcs, lines,
// pictures being resized) goes as triangles through SDL_RenderGeometry. Text is rasterised by
// SDL2_ttf at the window's pixel size, or at the size it rests at while an animation scales it,
// and kept as textures while it is in use. A frame's draws are kept and compared with the frame
// before's: an unchanged frame is not drawn, and on an output that keeps its pixels (the
// software renderer's surface) only the areas where they differ are drawn again.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "draw/mesh_painter.h"
#include "draw/scene_drawer.h"
#include "platform/sdl/font_locator.h"
#include "platform/sdl/sdl_handles.h"
#include "scene/letterbox.h"

namespace snapsum {

class SdlPainter final : public MeshPainter {
public:
    // Null, and one line in `error`, when a font cannot be opened. Without `textures` every
    // shape goes as triangles.
    static std::unique_ptr<SdlPainter> Create(SDL_Renderer& renderer, const FontFiles& fonts,
                                              std::string& error, bool textures = true);
    ~SdlPainter() override;

    // Starts a frame on an output of this many pixels, with `backdrop` behind the canvas; what
    // follows is kept inside the canvas.
    void Begin(int widthPixels, int heightPixels, Colour backdrop);
    // Draws what differs from the frame before (all of it when that is most of the window) and
    // lets go of text not drawn for a while. Whether the output changed and wants presenting.
    bool End();
    // The next frame is drawn whole and presented: the window's pixels were lost or are unknown.
    void Invalidate() { whole_ = true; }
    // Textures are gone after a render device reset.
    void ForgetTextures();
    // Draws as for a GPU renderer (every changed frame whole, shapes as quads and triangles of
    // the atlas), even on SDL's software renderer: how tests see that path without a GPU.
    void DrawAsOnGpu() { software_ = false; }
    // Draws the named picture in `box` (current units) from the atlas, drawn there by `pictures`
    // the first time it is needed at this size and colour. Whether anything was drawn.
    bool DrawPicture(const PictureLibrary& pictures, std::string_view name, Rect box,
                     Colour colour);
    // The pictures of `pictures` as the scene drawer takes them, drawn from the atlas.
    PictureLibrary FromAtlas(PictureLibrary pictures);

    const Letterbox& letterbox() const { return letterbox_; }
    std::size_t cachedTexts() const { return texts_.size(); }
    std::size_t cachedShapes() const { return slots_.size(); }
    // The bounds of the pixels the last End drew again (empty when the frame was unchanged),
    // and how many pixels that was (the changed areas can be far apart).
    SDL_Rect lastRedrawn() const { return redrawn_; }
    long long lastRedrawnPixels() const { return redrawnPixels_; }

    // The atlas: 2 MiB of pixels, made at the first shape.
    static constexpr int kAtlasWidth = 1024;
    static constexpr int kAtlasHeight = 512;
    // The atlas of moving shapes, 512 KiB, made at the first.
    static constexpr int kMovingWidth = 512;
    static constexpr int kMovingHeight = 256;

protected:
    float PixelsPerUnit() const override { return letterbox_.scale; }
    void PaintTriangles(const Mesh& mesh) override;
    void PaintText(std::string_view text, Rect box, float fontSize, Colour colour, TextAlign align,
                   bool bold) override;
    void PaintRoundedRect(Rect rect, float radius, Colour colour) override;
    void PaintRoundedRectOutline(Rect rect, float radius, float thickness, Colour colour) override;
    void PaintCircle(Vec2 centre, float radius, Colour colour) override;
    void PaintArc(Vec2 centre, float radius, float fromAngle, float toAngle, float thickness,
                  Colour colour, LineCap cap) override;

private:
    struct CachedText {
        TexturePtr texture;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
        std::uint64_t serial = 0;  // names the texture's pixels in a kept draw
    };
    // One SDL draw of a frame, in window pixels.
    struct Draw {
        enum class Kind : std::uint8_t { geometry, fill, copy };
        Kind kind = Kind::geometry;
        SDL_Texture* texture = nullptr;
        std::uint64_t pixels = 0;  // what the texture holds: an atlas generation or a text serial
        SDL_Color colour{};
        SDL_FRect target{};
        SDL_Rect source{};  // of a copy
        std::size_t firstVertex = 0;
        std::size_t vertexCount = 0;
        std::size_t firstIndex = 0;
        std::size_t indexCount = 0;
        SDL_Rect bounds{};  // the pixels it may touch
    };
    struct Frame {
        std::vector<Draw> draws;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;  // of each draw's own vertices
        int width = 0;
        int height = 0;
        SDL_Color backdrop{};
        void Clear() {
            draws.clear();
            vertices.clear();
            indices.clear();
        }
    };

    using Drawing = std::function<void(Painter&)>;
    // Draws a shape's image on a clear white surface, in its alpha; whether it could.
    using Ink = std::function<bool(SDL_Surface&)>;

    SdlPainter(SDL_Renderer& renderer, FontPtr regular, FontPtr bold, bool textures);
    // Keeps a draw of triangles (indices into `vertices`), a fill or a copy for End.
    void KeepGeometry(SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
                      std::span<const int> indices);
    void KeepFill(SDL_FRect target, SDL_Color colour);
    void KeepCopy(SDL_Texture* texture, std::uint64_t pixels, const SDL_Rect* source,
                  SDL_FRect target, SDL_Color tint);
    bool SameDraw(const Frame& a, const Draw& x, const Frame& b, const Draw& y) const;
    // Whether this frame draws anything otherwise than the one before.
    bool Differs() const;
    // The pixels where this frame differs from the one before, as a few rectangles; none when
    // nothing differs.
    std::vector<SDL_Rect> Changed() const;
    static void MergeAreas(std::vector<SDL_Rect>& areas);
    // An opaque fill whose edges lie between pixels.
    static bool OpaqueOnWholePixels(const Draw& d);
    // Software renderer: which of the frame's fills can be filled without blending, and in what
    // colour (solids_, alpha 255 where one can).
    void FindSolidFills();
    // The parts of `area` that no solid fill of the frame covers inside `clip`, the pixels the
    // backdrop shows through.
    std::vector<SDL_Rect> Uncovered(const SDL_Rect& area, const SDL_Rect& clip) const;
    // For a GPU: draws the opaque fills from `first` on that nothing drawn before them overlaps,
    // all at once; which those were.
    std::vector<bool> OpaqueFirst(std::size_t first);
    // Queues a quad of one colour, sampling `texel` of the batch's texture.
    void PlainQuad(const SDL_FRect& target, SDL_Color colour, SDL_FPoint texel);
    // Draws the frame's draws that touch `area` (the whole output when null), inside it.
    void Replay(const SDL_Rect* area);
    void Flush();
    // The line rendered at this many pixels in `colour`: made at once when `now`, otherwise once
    // it was wanted in the frame before too; null when it is not there.
    const CachedText* Rasterise(std::string_view text, int pixels, bool bold, SDL_Color colour,
                                bool now);
    void Evict();
    // Whether the atlas is there (made at the first call).
    bool Atlas();
    // Where the next shapes go in an atlas: on shelves, left to right and top to bottom.
    struct Shelves {
        int width = 0;
        int height = 0;
        SDL_Point next{};
        int shelfHeight = 0;
        // Null when a w x h shape no longer fits.
        std::optional<SDL_Rect> Place(int w, int h);
        void Start(SDL_Point at, int firstHeight);
    };
    // A disc or ring: its place in the atlas (white, tinted when copied), or in a texture of
    // this frame's moving shapes (in the colour it was asked for).
    struct Round {
        const SDL_Rect* place = nullptr;
        SDL_Texture* texture = nullptr;  // null: the atlas
    };
    // The atlas's place of the shape under `key`, drawn by `ink` on a clear `width` x `height`
    // pixels when missing and wanted in the frame before too; null when it cannot be had now.
    const SDL_Rect* Shape(const std::string& key, int width, int height, const Ink& ink);
    // A place for a square shape drawn only for this frame in `colour`, and its texture; null
    // when there is no room.
    const SDL_Rect* MovingShape(int side, const Ink& ink, Colour colour, SDL_Texture*& texture);
    // Draws a shape by `ink` into `place` of `texture`.
    static bool Make(SDL_Texture& texture, const SDL_Rect& place, const Ink& ink);
    // A disc of radius r pixels, and a ring of centre radius r and thickness t.
    Round RoundShape(const std::string& key, float side, const Ink& ink, Colour colour);
    Round DiscShape(float r, Colour colour);
    Round RingShape(float r, float t, Colour colour);
    // The side of the square place of a disc or ring in the atlas.
    static float RoundSide(float radius, float thickness);
    // An ink that draws through a painter of triangles.
    static Ink Painted(Drawing draw);
    // Queues a quad of the atlas, tinted, or of a texture of moving shapes when `moving`, in its
    // own colours: `source` in its pixels onto `target` in window pixels.
    void Quad(SDL_FRect target, SDL_FRect source, Colour tint, SDL_Texture* moving = nullptr);
    // The four corners of the box (x0, y0)-(x1, y1), each a quarter of `shape`, a disc or ring of
    // radius r centred `mid` pixels into it.
    void CornerQuads(float x0, float y0, float x1, float y1, float r, const Round& shape, float mid,
                     Colour tint);
    // The same four corners as triangles, for a radius the atlas does not hold.
    void CornerFans(float x0, float y0, float x1, float y1, float r, Colour tint);
    // A rectangle in window pixels, filled; the backdrop before anything else is the clear.
    void FillPlain(Rect pixels, Colour colour);
    // Sends what is queued if it has another texture than `texture`.
    void UseTexture(SDL_Texture* texture);

    SDL_Renderer& renderer_;
    FontPtr regular_;
    FontPtr bold_;
    Letterbox letterbox_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::unordered_map<std::string, CachedText> texts_;
    std::size_t textBytes_ = 0;
    std::unordered_set<std::string> wantedTextsBefore_;  // lines missed in the frame before
    std::unordered_set<std::string> wantedTextsNow_;
    std::uint64_t frame_ = 0;
    bool textures_;
    bool software_ = false;  // SDL's software renderer
    bool drawnSinceBegin_ = false;
    Colour backdrop_;
    TexturePtr atlas_;
    bool atlasFailed_ = false;
    std::unordered_map<std::string, SDL_Rect> slots_;
    std::unordered_set<std::string> wantedBefore_;  // shapes missed in the frame before
    std::unordered_set<std::string> wantedNow_;
    Shelves atlasShelves_{kAtlasWidth, kAtlasHeight, {}, 0};
    // Discs and rings drawn only for the frame (software renderer), made again each frame.
    TexturePtr moving_;
    bool movingFailed_ = false;
    Shelves movingShelves_{kMovingWidth, kMovingHeight, {}, 0};
    std::deque<SDL_Rect> movingPlaces_;
    std::vector<TexturePtr> movingLarge_;  // moving shapes too large for its atlas
    std::uint64_t movingGeneration_ = 1;
    int madeThisFrame_ = 0;
    SDL_Texture* batchTexture_ = nullptr;
    std::uint64_t atlasGeneration_ = 1;
    std::uint64_t nextTextSerial_ = 1;
    bool clearAtlas_ = false;  // the atlas was full: cleared at the next Begin
    Frame now_;
    Frame before_;
    std::vector<SDL_Color> solids_;  // by draw of now_
    bool whole_ = true;
    SDL_Rect redrawn_{};
    long long redrawnPixels_ = 0;
};

}  // namespace snapsum

// The painter of the desktop window: the scene's shapes and text as few, cheap SDL draws.
//  - Discs, rings, corners of rounded rectangles and pictures are quads of the shape atlas
//    (shape_atlas.h); rectangles and straight parts are plain quads; what the atlas does not
//    hold (arcs, lines, shapes being resized on a GPU) goes as triangles.
//  - Text comes from the text cache (text_cache.h), laid out here.
//  - Each frame's draws are recorded (recorded_frame.h): an unchanged frame is not drawn, and
//    on an output that keeps its pixels only the areas that changed are drawn again
//    (frame_replay.h), for SDL's software renderer and a GPU alike.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draw/mesh_painter.h"
#include "draw/scene_drawer.h"
#include "draw/text_layout.h"
#include "platform/sdl/font_locator.h"
#include "platform/sdl/frame_replay.h"
#include "platform/sdl/recorded_frame.h"
#include "platform/sdl/shape_atlas.h"
#include "platform/sdl/text_cache.h"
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
    void Begin(int widthPixels, int heightPixels, Vec2 canvas, Colour backdrop);
    // Draws what differs from the frame before (all of it when that is most of the window) and
    // lets go of text not drawn for a while. Whether the output changed and wants presenting.
    bool End();
    // The next frame is drawn whole and presented: the window's pixels were lost or are unknown.
    void Invalidate() { whole_ = true; }
    // Textures are gone after a render device reset.
    void ForgetTextures();
    // Draws as for a GPU renderer (every changed frame whole, shapes as quads and triangles of
    // the atlas), even on SDL's software renderer: how tests see that path without a GPU.
    void DrawAsOnGpu() {
        software_ = false;
        shapes_.UseMovingShapes(false);
    }
    // Draws the named picture in `box` (current units) from the atlas, drawn there by `pictures`
    // the first time it is needed at this size and colour. Whether anything was drawn.
    bool DrawPicture(const PictureLibrary& pictures, std::string_view name, Rect box,
                     Colour colour);
    // The pictures of `pictures` as the scene drawer takes them, drawn from the atlas.
    PictureLibrary FromAtlas(PictureLibrary pictures);

    const Letterbox& letterbox() const { return letterbox_; }
    std::size_t cachedTexts() const { return texts_.size(); }
    std::size_t cachedShapes() const { return shapes_.size(); }
    // The shape atlas's size in pixels: it grows as it fills.
    SDL_Point atlasSize() const { return shapes_.atlasSize(); }
    // The bounds of the pixels the last End drew again (empty when the frame was unchanged),
    // and how many pixels that was (the changed areas can be far apart).
    SDL_Rect lastRedrawn() const { return redrawn_; }
    long long lastRedrawnPixels() const { return redrawnPixels_; }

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
    using Round = ShapeAtlas::Round;

    SdlPainter(SDL_Renderer& renderer, TextCache texts, bool textures);
    // Keeps a draw of triangles (indices into `vertices`), a fill or a copy for End.
    void KeepGeometry(SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
                      std::span<const int> indices);
    void KeepFill(SDL_FRect target, SDL_Color colour);
    void KeepCopy(SDL_Texture* texture, std::uint64_t pixels, const SDL_Rect* source,
                  SDL_FRect target, SDL_Color tint);
    // The whole pixels the canvas touches.
    SDL_Rect CanvasPixels() const;
    // Keeps the lines of a text where LayOutText puts them in `box`.
    void KeepText(const TextCache::Block& block, Rect box, TextAlign align, SDL_Color tint);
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

    TextCache texts_;
    std::vector<MeasuredLine> measured_;  // a text's lines as KeepText lays them out, reused
    ShapeAtlas shapes_;
    FrameReplay replay_;
    Letterbox letterbox_;
    bool software_ = false;  // SDL's software renderer
    bool drawnSinceBegin_ = false;
    Colour backdrop_;
    RecordedFrame now_;
    RecordedFrame before_;
    bool whole_ = true;
    SDL_Rect redrawn_{};
    long long redrawnPixels_ = 0;
};

}  // namespace snapsum

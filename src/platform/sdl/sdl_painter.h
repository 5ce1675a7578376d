// The painter of the desktop window. Discs, rings, the corners of rounded rectangles and
// pictures are drawn once at their pixel size into one atlas texture (white, tinted per vertex),
// filled as they are needed two frames running, so a frame is mostly quads of one texture in
// one batch;
// rectangles and the straight parts of rounded ones are quads of a white patch, and the backdrop
// is the clear. What the atlas does not hold (arcs, lines, a shape that does not fit) goes as
// triangles through SDL_RenderGeometry. Text is rasterised by SDL2_ttf at the window's pixel size
// and kept as textures while it is in use.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "draw/mesh_painter.h"
#include "draw/scene_drawer.h"
#include "platform/sdl/font_locator.h"
#include "scene/letterbox.h"

namespace snapsum {

class SdlPainter final : public MeshPainter {
public:
    // Null, and one line in `error`, when a font cannot be opened. Without `textures` every
    // shape goes as triangles.
    static std::unique_ptr<SdlPainter> Create(SDL_Renderer& renderer, const FontFiles& fonts,
                                              std::string& error, bool textures = true);
    ~SdlPainter() override;

    // Starts a frame on an output of this many pixels: clears it to `backdrop` and keeps what
    // follows inside the canvas.
    void Begin(int widthPixels, int heightPixels, Colour backdrop);
    // Sends what is pending and lets go of text not drawn for a while.
    void End();
    // Textures are gone after a render device reset.
    void ForgetTextures();
    // Draws the named picture in `box` (current units) from the atlas, drawn there by `pictures`
    // the first time it is needed at this size and colour. Whether anything was drawn.
    bool DrawPicture(const PictureLibrary& pictures, std::string_view name, Rect box,
                     Colour colour);
    // The pictures of `pictures` as the scene drawer takes them, drawn from the atlas.
    PictureLibrary FromAtlas(PictureLibrary pictures);

    const Letterbox& letterbox() const { return letterbox_; }
    std::size_t cachedTexts() const { return texts_.size(); }
    std::size_t cachedShapes() const { return slots_.size(); }

    // The atlas: 2 MiB of pixels, made at the first shape.
    static constexpr int kAtlasWidth = 1024;
    static constexpr int kAtlasHeight = 512;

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
    struct FontCloser {
        void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    };
    struct TextureDestroyer {
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    };
    using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;
    using TexturePtr = std::unique_ptr<SDL_Texture, TextureDestroyer>;
    struct CachedText {
        TexturePtr texture;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };

    using Drawing = std::function<void(Painter&)>;

    SdlPainter(SDL_Renderer& renderer, FontPtr regular, FontPtr bold, bool textures);
    void Flush();
    const CachedText* Rasterise(std::string_view text, int pixels, bool bold);
    void Evict();
    // Whether the atlas is there (made at the first call).
    bool Atlas();
    // The atlas's place of the shape under `key`, drawn by `draw` on a clear `width` x `height`
    // pixels when missing; null when it cannot be had now.
    const SDL_Rect* Shape(const std::string& key, int width, int height, const Drawing& draw);
    // Frees the whole atlas for new shapes (not twice in a frame); false when it was full
    // already this frame.
    bool ClearAtlas();
    // Queues a quad of the atlas: `source` in atlas pixels onto `target` in window pixels.
    void Quad(SDL_FRect target, SDL_FRect source, Colour tint);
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
    SDL_Point shelf_{};  // where the next shape goes on the current shelf
    int shelfHeight_ = 0;
    std::uint64_t clearedFrame_ = 0;
    int madeThisFrame_ = 0;
    SDL_Texture* batchTexture_ = nullptr;
};

}  // namespace snapsum

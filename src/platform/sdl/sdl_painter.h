// The painter of the desktop window: triangles through SDL_RenderGeometry, text rasterised by
// SDL2_ttf at the window's real pixel size and kept as textures while it is in use.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "draw/mesh_painter.h"
#include "platform/sdl/font_locator.h"
#include "scene/letterbox.h"

namespace snapsum {

class SdlPainter final : public MeshPainter {
public:
    // Null, and one line in `error`, when a font cannot be opened.
    static std::unique_ptr<SdlPainter> Create(SDL_Renderer& renderer, const FontFiles& fonts,
                                              std::string& error);
    ~SdlPainter() override;

    // Starts a frame on an output of this many pixels: clears it to `backdrop` and keeps what
    // follows inside the canvas.
    void Begin(int widthPixels, int heightPixels, Colour backdrop);
    // Sends what is pending and lets go of text not drawn for a while.
    void End();
    // Textures are gone after a render device reset.
    void ForgetTextures() { texts_.clear(); }

    const Letterbox& letterbox() const { return letterbox_; }
    std::size_t cachedTexts() const { return texts_.size(); }

protected:
    float PixelsPerUnit() const override { return letterbox_.scale; }
    void PaintTriangles(const Mesh& mesh) override;
    void PaintText(std::string_view text, Rect box, float fontSize, Colour colour, TextAlign align,
                   bool bold) override;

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

    SdlPainter(SDL_Renderer& renderer, FontPtr regular, FontPtr bold);
    void Flush();
    const CachedText* Rasterise(std::string_view text, int pixels, bool bold);
    void Evict();

    SDL_Renderer& renderer_;
    FontPtr regular_;
    FontPtr bold_;
    Letterbox letterbox_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::unordered_map<std::string, CachedText> texts_;
    std::uint64_t frame_ = 0;
};

}  // namespace snapsum

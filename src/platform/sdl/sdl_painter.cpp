#include "platform/sdl/sdl_painter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace snapsum {

namespace {

// Rendered lines kept at most; the least recently drawn go first.
constexpr std::size_t kTextCapacity = 256;
constexpr int kLargestText = 1000;  // pixels

Uint8 Byte(float channel) {
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Colour c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

}  // namespace

std::unique_ptr<SdlPainter> SdlPainter::Create(SDL_Renderer& renderer, const FontFiles& fonts,
                                               std::string& error) {
    const auto open = [&error](const std::string& file) {
        FontPtr font(TTF_OpenFont(file.c_str(), 32));
        if (!font) {
            error = "cannot open the font " + file + ": " + TTF_GetError();
        } else {
            TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
        }
        return font;
    };
    FontPtr regular = open(fonts.regular);
    if (!regular) {
        return nullptr;
    }
    const bool fakeBold = fonts.bold.empty();
    FontPtr bold = open(fakeBold ? fonts.regular : fonts.bold);
    if (!bold) {
        return nullptr;
    }
    if (fakeBold) {
        TTF_SetFontStyle(bold.get(), TTF_STYLE_BOLD);
    }
    return std::unique_ptr<SdlPainter>(
        new SdlPainter(renderer, std::move(regular), std::move(bold)));
}

SdlPainter::SdlPainter(SDL_Renderer& renderer, FontPtr regular, FontPtr bold)
    : renderer_(renderer), regular_(std::move(regular)), bold_(std::move(bold)) {}

SdlPainter::~SdlPainter() = default;

void SdlPainter::Begin(int widthPixels, int heightPixels, Colour backdrop) {
    ++frame_;
    letterbox_ = Letterbox::Fit(static_cast<float>(widthPixels), static_cast<float>(heightPixels));
    SDL_RenderSetClipRect(&renderer_, nullptr);
    const SDL_Color c = ToSdl(backdrop);
    SDL_SetRenderDrawColor(&renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(&renderer_);
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
    const Rect canvas = letterbox_.CanvasInPixels();
    const int left = static_cast<int>(std::floor(canvas.min.x));
    const int top = static_cast<int>(std::floor(canvas.min.y));
    const SDL_Rect clip{left, top, static_cast<int>(std::ceil(canvas.max().x)) - left,
                        static_cast<int>(std::ceil(canvas.max().y)) - top};
    SDL_RenderSetClipRect(&renderer_, &clip);
}

void SdlPainter::End() {
    Flush();
    Evict();
}

void SdlPainter::PaintTriangles(const Mesh& mesh) {
    const auto base = static_cast<int>(vertices_.size());
    for (const MeshVertex& v : mesh.vertices) {
        const Vec2 p = letterbox_.ToPixels(v.position);
        vertices_.push_back({{p.x, p.y}, ToSdl(v.colour), {0.0f, 0.0f}});
    }
    for (const std::uint32_t index : mesh.indices) {
        indices_.push_back(base + static_cast<int>(index));
    }
}

void SdlPainter::Flush() {
    if (!indices_.empty()) {
        SDL_RenderGeometry(&renderer_, nullptr, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
}

const SdlPainter::CachedText* SdlPainter::Rasterise(std::string_view text, int pixels, bool bold) {
    std::string key(text);
    key += '\n';
    key += std::to_string(pixels);
    key += bold ? 'b' : 'r';
    if (auto found = texts_.find(key); found != texts_.end()) {
        found->second.lastUsed = frame_;
        return &found->second;
    }
    TTF_Font* font = bold ? bold_.get() : regular_.get();
    if (TTF_SetFontSize(font, pixels) != 0) {
        return nullptr;
    }
    // White, so that one texture serves every colour through the colour modulation.
    const std::string line(text);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) {
        return nullptr;
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(&renderer_, surface));
    const int width = surface->w;
    const int height = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    auto [entry, added] =
        texts_.emplace(std::move(key), CachedText{std::move(texture), width, height, frame_});
    return &entry->second;
}

void SdlPainter::PaintText(std::string_view text, Rect box, float fontSize, Colour colour,
                           TextAlign align, bool bold) {
    const int pixels = static_cast<int>(std::lround(fontSize * letterbox_.scale));
    const SDL_Color tint = ToSdl(colour);
    if (pixels < 1 || pixels > kLargestText || tint.a == 0) {
        return;
    }
    Flush();
    // Lines are stacked at the font's own height and centred as a block.
    std::vector<const CachedText*> lines;
    float widest = 0.0f;
    float tall = 0.0f;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t to = std::min(text.find('\n', from), text.size());
        const std::string_view line = text.substr(from, to - from);
        const CachedText* rendered =
            Rasterise(line.empty() ? std::string_view(" ") : line, pixels, bold);
        if (rendered == nullptr) {
            return;
        }
        lines.push_back(rendered);
        widest = std::max(widest, static_cast<float>(rendered->width));
        tall += static_cast<float>(rendered->height);
        from = to + 1;
    }
    const Vec2 at = letterbox_.ToPixels(box.min);
    const Vec2 size = box.size * letterbox_.scale;
    const float fit = size.x > 0.0f && widest > size.x ? size.x / widest : 1.0f;
    float y = at.y + (size.y - tall * fit) * 0.5f;
    for (const CachedText* line : lines) {
        const float w = static_cast<float>(line->width) * fit;
        const float h = static_cast<float>(line->height) * fit;
        float x = at.x + (size.x - w) * 0.5f;
        if (align == TextAlign::left) {
            x = at.x;
        } else if (align == TextAlign::right) {
            x = at.x + size.x - w;
        }
        // Whole pixels keep the glyphs as sharp as they were rasterised.
        const SDL_FRect target{fit == 1.0f ? std::round(x) : x, fit == 1.0f ? std::round(y) : y, w,
                               h};
        SDL_SetTextureColorMod(line->texture.get(), tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(line->texture.get(), tint.a);
        SDL_RenderCopyF(&renderer_, line->texture.get(), nullptr, &target);
        y += h;
    }
}

void SdlPainter::Evict() {
    if (texts_.size() <= kTextCapacity) {
        return;
    }
    std::vector<std::pair<std::uint64_t, const std::string*>> byAge;
    byAge.reserve(texts_.size());
    for (const auto& [key, entry] : texts_) {
        byAge.emplace_back(entry.lastUsed, &key);
    }
    std::sort(byAge.begin(), byAge.end());
    std::vector<std::string> gone;
    for (const auto& [used, key] : byAge) {
        if (texts_.size() - gone.size() <= kTextCapacity * 3 / 4 || used == frame_) {
            break;
        }
        gone.push_back(*key);
    }
    for (const std::string& key : gone) {
        texts_.erase(key);
    }
}

}  // namespace snapsum

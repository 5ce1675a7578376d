#include "platform/sdl/sdl_painter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace snapsum {

namespace {

// Rendered lines kept at most; the least recently drawn go first.
constexpr std::size_t kTextCapacity = 256;
constexpr int kLargestText = 1000;  // pixels
// Shapes drawn into the atlas in one frame at most; a shape larger than a quarter of the atlas
// always goes as triangles.
constexpr int kShapesPerFrame = 16;
// Around a shape in the atlas, room for its soft edge; between shapes, a clear pixel.
constexpr float kPad = 2.0f;
constexpr int kGap = 1;
// The white patch at the atlas's corner that plain quads and triangles sample.
constexpr int kWhite = 2;
constexpr float kTurn = 6.2831853f;
constexpr Colour kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr SDL_FRect kWhitePatch{0.0f, 0.0f, kWhite, kWhite};

Uint8 Byte(float channel) {
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Colour c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// The whole pixels a draw between these corners may touch, with one around for soft edges.
SDL_Rect Around(float x0, float y0, float x1, float y1) {
    constexpr float kFar = 1e6f;
    const int left = static_cast<int>(std::floor(std::clamp(x0, -kFar, kFar))) - 1;
    const int top = static_cast<int>(std::floor(std::clamp(y0, -kFar, kFar))) - 1;
    const int right = static_cast<int>(std::ceil(std::clamp(x1, -kFar, kFar))) + 1;
    const int bottom = static_cast<int>(std::ceil(std::clamp(y1, -kFar, kFar))) + 1;
    return {left, top, right - left, bottom - top};
}

bool Same(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool Same(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool Same(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && Same(a.color, b.color) &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

SDL_Rect Unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both{};
    SDL_UnionRect(&a, &b, &both);
    return both;
}

// Sizes in keys to a quarter pixel: what differs less looks the same.
std::string Quarters(float pixels) {
    return std::to_string(std::lround(pixels * 4.0f));
}

// A shape's key: its kind, then its size in quarter pixels.
std::string ShapeKey(char kind, float pixels) {
    std::string key(1, kind);
    key += Quarters(pixels);
    return key;
}

// Draws shapes as triangles on a surface, one unit a pixel: how the shapes' textures are made.
class SurfacePainter final : public MeshPainter {
public:
    explicit SurfacePainter(SDL_Renderer& renderer) : renderer_(renderer) {}

protected:
    float PixelsPerUnit() const override { return 1.0f; }
    void PaintTriangles(const Mesh& mesh) override {
        std::vector<SDL_Vertex> vertices;
        vertices.reserve(mesh.vertices.size());
        for (const MeshVertex& v : mesh.vertices) {
            vertices.push_back({{v.position.x, v.position.y}, ToSdl(v.colour), {0.0f, 0.0f}});
        }
        std::vector<int> indices(mesh.indices.begin(), mesh.indices.end());
        SDL_RenderGeometry(&renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
    }
    void PaintText(std::string_view, Rect, float, Colour, TextAlign, bool) override {}

private:
    SDL_Renderer& renderer_;
};

}  // namespace

std::unique_ptr<SdlPainter> SdlPainter::Create(SDL_Renderer& renderer, const FontFiles& fonts,
                                               std::string& error, bool textures) {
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
        new SdlPainter(renderer, std::move(regular), std::move(bold), textures));
}

SdlPainter::SdlPainter(SDL_Renderer& renderer, FontPtr regular, FontPtr bold, bool textures)
    : renderer_(renderer),
      regular_(std::move(regular)),
      bold_(std::move(bold)),
      textures_(textures) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(&renderer_, &info) == 0 && info.name != nullptr &&
                std::string_view(info.name) == "software";
}

SdlPainter::~SdlPainter() = default;

void SdlPainter::Begin(int widthPixels, int heightPixels, Colour backdrop) {
    ++frame_;
    madeThisFrame_ = 0;
    drawnSinceBegin_ = false;
    backdrop_ = backdrop;
    letterbox_ = Letterbox::Fit(static_cast<float>(widthPixels), static_cast<float>(heightPixels));
    if (clearAtlas_) {
        // Nothing kept samples the atlas now: last frame's draws of it differ by generation.
        clearAtlas_ = false;
        ++atlasGeneration_;
        slots_.clear();
        shelf_ = {kWhite + kGap, 0};
        shelfHeight_ = kWhite;
    }
    std::swap(before_, now_);
    now_.Clear();
    now_.width = widthPixels;
    now_.height = heightPixels;
    const SDL_Color c = ToSdl(backdrop);
    now_.backdrop = {c.r, c.g, c.b, 255};
}

bool SdlPainter::End() {
    const SDL_Rect whole{0, 0, now_.width, now_.height};
    // The software renderer draws into the window's surface, which keeps its pixels. With GL a
    // texture kept between frames costs more to copy to the window than a whole frame does.
    const bool persistent = software_;
    const bool sameOutput = now_.width == before_.width && now_.height == before_.height &&
                            Same(now_.backdrop, before_.backdrop);
    SDL_Rect area = whole_ || !sameOutput ? whole : Changed();
    SDL_Rect shown{};
    if (!SDL_IntersectRect(&area, &whole, &shown)) {
        shown = {};
    }
    // Most of the window changed: drawing it all costs no more than picking what to draw.
    const bool all =
        whole_ || !sameOutput || !persistent || 4LL * shown.w * shown.h >= 3LL * whole.w * whole.h;
    redrawn_ = all ? whole : shown;
    whole_ = false;
    const bool changed = redrawn_.w > 0 && redrawn_.h > 0;
    if (changed) {
        Replay(all ? nullptr : &redrawn_);
    }
    Evict();
    wantedBefore_.swap(wantedNow_);
    wantedNow_.clear();
    return changed;
}

void SdlPainter::ForgetTextures() {
    texts_.clear();
    atlas_.reset();
    slots_.clear();
    ++atlasGeneration_;
    now_.Clear();
    before_.Clear();
    whole_ = true;
}

bool SdlPainter::SameDraw(const Frame& a, const Draw& x, const Frame& b, const Draw& y) const {
    if (x.kind != y.kind || x.texture != y.texture || x.pixels != y.pixels ||
        !Same(x.colour, y.colour) || !Same(x.target, y.target) || x.source.x != y.source.x ||
        x.source.y != y.source.y || x.source.w != y.source.w || x.source.h != y.source.h ||
        x.vertexCount != y.vertexCount || x.indexCount != y.indexCount) {
        return false;
    }
    for (std::size_t i = 0; i < x.vertexCount; ++i) {
        if (!Same(a.vertices[x.firstVertex + i], b.vertices[y.firstVertex + i])) {
            return false;
        }
    }
    for (std::size_t i = 0; i < x.indexCount; ++i) {
        if (a.indices[x.firstIndex + i] != b.indices[y.firstIndex + i]) {
            return false;
        }
    }
    return true;
}

SDL_Rect SdlPainter::Changed() const {
    // What the two frames draw alike at the start and at the end draws the same pixels outside
    // the bounds of everything in between, old and new.
    const std::vector<Draw>& was = before_.draws;
    const std::vector<Draw>& is = now_.draws;
    std::size_t head = 0;
    while (head < was.size() && head < is.size() && SameDraw(before_, was[head], now_, is[head])) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < was.size() - head && tail < is.size() - head &&
           SameDraw(before_, was[was.size() - 1 - tail], now_, is[is.size() - 1 - tail])) {
        ++tail;
    }
    SDL_Rect area{};
    for (std::size_t i = head; i < was.size() - tail; ++i) {
        area = Unite(area, was[i].bounds);
    }
    for (std::size_t i = head; i < is.size() - tail; ++i) {
        area = Unite(area, is[i].bounds);
    }
    // A scaled copy cut by the clip samples its texture otherwise: it is drawn whole.
    for (bool grew = true; grew && area.w > 0;) {
        grew = false;
        for (const Draw& draw : is) {
            const bool scaled = draw.kind == Draw::Kind::copy &&
                                (draw.target.w != static_cast<float>(draw.source.w) ||
                                 draw.target.h != static_cast<float>(draw.source.h));
            const SDL_Rect both = Unite(area, draw.bounds);
            if (scaled && SDL_HasIntersection(&area, &draw.bounds) &&
                !SDL_RectEquals(&both, &area)) {
                area = both;
                grew = true;
            }
        }
    }
    return area;
}

void SdlPainter::Replay(const SDL_Rect* area) {
    const Rect canvas = letterbox_.CanvasInPixels();
    const int left = static_cast<int>(std::floor(canvas.min.x));
    const int top = static_cast<int>(std::floor(canvas.min.y));
    const SDL_Rect inCanvas{left, top, static_cast<int>(std::ceil(canvas.max().x)) - left,
                            static_cast<int>(std::ceil(canvas.max().y)) - top};
    SDL_Rect clip = inCanvas;
    const SDL_Color b = now_.backdrop;
    SDL_RenderSetClipRect(&renderer_, nullptr);
    SDL_SetRenderDrawColor(&renderer_, b.r, b.g, b.b, 255);
    if (area == nullptr) {
        SDL_RenderClear(&renderer_);
    } else {
        // A clear ignores the clip: the area is filled instead.
        if (!SDL_IntersectRect(area, &inCanvas, &clip)) {
            return;
        }
        SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(&renderer_, &clip);
    }
    SDL_RenderSetClipRect(&renderer_, &clip);
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
    for (const Draw& draw : now_.draws) {
        if (area != nullptr && !SDL_HasIntersection(&draw.bounds, &clip)) {
            continue;
        }
        if (draw.kind == Draw::Kind::geometry) {
            UseTexture(draw.texture);
            const auto base = static_cast<int>(vertices_.size());
            vertices_.insert(vertices_.end(),
                             now_.vertices.begin() + static_cast<std::ptrdiff_t>(draw.firstVertex),
                             now_.vertices.begin() +
                                 static_cast<std::ptrdiff_t>(draw.firstVertex + draw.vertexCount));
            for (std::size_t i = 0; i < draw.indexCount; ++i) {
                indices_.push_back(base + now_.indices[draw.firstIndex + i]);
            }
            continue;
        }
        Flush();
        const SDL_Color c = draw.colour;
        if (draw.kind == Draw::Kind::fill) {
            SDL_SetRenderDrawBlendMode(&renderer_,
                                       c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(&renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(&renderer_, &draw.target);
            SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
        } else {
            SDL_SetTextureColorMod(draw.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(draw.texture, c.a);
            SDL_RenderCopyF(&renderer_, draw.texture, &draw.source, &draw.target);
        }
    }
    Flush();
    batchTexture_ = nullptr;
}

void SdlPainter::KeepGeometry(SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
                              std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) {
        return;
    }
    drawnSinceBegin_ = true;
    Draw draw;
    draw.kind = Draw::Kind::geometry;
    draw.texture = texture;
    draw.pixels = texture == nullptr ? 0 : atlasGeneration_;
    draw.firstVertex = now_.vertices.size();
    draw.vertexCount = vertices.size();
    draw.firstIndex = now_.indices.size();
    draw.indexCount = indices.size();
    float x0 = vertices[0].position.x;
    float y0 = vertices[0].position.y;
    float x1 = x0;
    float y1 = y0;
    for (const SDL_Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    draw.bounds = Around(x0, y0, x1, y1);
    now_.vertices.insert(now_.vertices.end(), vertices.begin(), vertices.end());
    now_.indices.insert(now_.indices.end(), indices.begin(), indices.end());
    now_.draws.push_back(draw);
}

void SdlPainter::KeepFill(SDL_FRect target, SDL_Color colour) {
    drawnSinceBegin_ = true;
    Draw draw;
    draw.kind = Draw::Kind::fill;
    draw.colour = colour;
    draw.target = target;
    draw.bounds = Around(target.x, target.y, target.x + target.w, target.y + target.h);
    now_.draws.push_back(draw);
}

void SdlPainter::KeepCopy(SDL_Texture* texture, std::uint64_t pixels, const SDL_Rect* source,
                          SDL_FRect target, SDL_Color tint) {
    drawnSinceBegin_ = true;
    Draw draw;
    draw.kind = Draw::Kind::copy;
    draw.texture = texture;
    draw.pixels = pixels;
    draw.colour = tint;
    draw.target = target;
    if (source != nullptr) {
        draw.source = *source;
    } else {
        SDL_QueryTexture(texture, nullptr, nullptr, &draw.source.w, &draw.source.h);
    }
    draw.bounds = Around(target.x, target.y, target.x + target.w, target.y + target.h);
    now_.draws.push_back(draw);
}

void SdlPainter::UseTexture(SDL_Texture* texture) {
    if (texture != batchTexture_) {
        Flush();
        batchTexture_ = texture;
    }
}

void SdlPainter::PaintTriangles(const Mesh& mesh) {
    // With the atlas, triangles sample its white patch and join the batch of quads; SDL's
    // software renderer takes one colour for a textured triangle, so there they go alone.
    const bool atlas = textures_ && !software_ && Atlas();
    const SDL_FPoint white{0.5f * kWhite / kAtlasWidth, 0.5f * kWhite / kAtlasHeight};
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(mesh.vertices.size());
    for (const MeshVertex& v : mesh.vertices) {
        const Vec2 p = letterbox_.ToPixels(v.position);
        vertices.push_back({{p.x, p.y}, ToSdl(v.colour), atlas ? white : SDL_FPoint{}});
    }
    const std::vector<int> indices(mesh.indices.begin(), mesh.indices.end());
    KeepGeometry(atlas ? atlas_.get() : nullptr, vertices, indices);
}

void SdlPainter::Flush() {
    if (!indices_.empty()) {
        SDL_RenderGeometry(&renderer_, batchTexture_, vertices_.data(),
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
    auto [entry, added] = texts_.emplace(
        std::move(key), CachedText{std::move(texture), width, height, frame_, nextTextSerial_++});
    return &entry->second;
}

void SdlPainter::PaintText(std::string_view text, Rect box, float fontSize, Colour colour,
                           TextAlign align, bool bold) {
    const int pixels = static_cast<int>(std::lround(fontSize * letterbox_.scale));
    const SDL_Color tint = ToSdl(colour);
    if (pixels < 1 || pixels > kLargestText || tint.a == 0) {
        return;
    }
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
        KeepCopy(line->texture.get(), line->serial, nullptr, target, tint);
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

namespace snapsum {

bool SdlPainter::Atlas() {
    if (atlas_ || atlasFailed_) {
        return atlas_ != nullptr;
    }
    atlas_.reset(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                   kAtlasWidth, kAtlasHeight));
    if (!atlas_) {
        atlasFailed_ = true;
        return false;
    }
    SDL_SetTextureBlendMode(atlas_.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(atlas_.get(), SDL_ScaleModeNearest);
    ++atlasGeneration_;
    const std::vector<Uint32> white(kWhite * kWhite, 0xffffffffu);
    const SDL_Rect patch{0, 0, kWhite, kWhite};
    SDL_UpdateTexture(atlas_.get(), &patch, white.data(), kWhite * 4);
    slots_.clear();
    shelf_ = {kWhite + kGap, 0};
    shelfHeight_ = kWhite;
    return true;
}

const SDL_Rect* SdlPainter::Shape(const std::string& key, int width, int height,
                                  const Drawing& draw) {
    if (auto found = slots_.find(key); found != slots_.end()) {
        return &found->second;
    }
    if (!textures_ || width < 1 || height < 1 || width > kAtlasWidth / 2 ||
        height > kAtlasHeight / 2) {
        return nullptr;
    }
    // Only a shape drawn the same in the frame before: one that an animation resizes on every
    // frame stays triangles rather than filling the atlas (an update stalls a GPU mid-frame).
    wantedNow_.insert(key);
    if (!wantedBefore_.contains(key) || madeThisFrame_ >= kShapesPerFrame || !Atlas()) {
        return nullptr;
    }
    // Shelves, filled left to right and top to bottom; when the atlas is full it starts over.
    if (shelf_.x + width > kAtlasWidth) {
        shelf_ = {0, shelf_.y + shelfHeight_ + kGap};
        shelfHeight_ = 0;
    }
    if (shelf_.y + height > kAtlasHeight) {
        // This frame's draws sample the atlas: it starts over at the next frame.
        clearAtlas_ = true;
        return nullptr;
    }
    ++madeThisFrame_;
    const SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        return nullptr;
    }
    // White and clear, so that a shape drawn white over it keeps only its coverage as alpha.
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
    {
        const RendererPtr soft(SDL_CreateSoftwareRenderer(surface.get()));
        if (!soft) {
            return nullptr;
        }
        SDL_SetRenderDrawBlendMode(soft.get(), SDL_BLENDMODE_BLEND);
        SurfacePainter painter(*soft);
        draw(painter);
        SDL_RenderFlush(soft.get());
    }
    const SDL_Rect place{shelf_.x, shelf_.y, width, height};
    if (SDL_UpdateTexture(atlas_.get(), &place, surface->pixels, surface->pitch) != 0) {
        return nullptr;
    }
    shelf_.x += width + kGap;
    shelfHeight_ = std::max(shelfHeight_, height);
    return &slots_.emplace(key, place).first->second;
}

void SdlPainter::Quad(SDL_FRect target, SDL_FRect source, Colour tint) {
    if (target.w <= 0.0f || target.h <= 0.0f) {
        return;
    }
    const SDL_Color c = ToSdl(tint);
    if (software_) {
        // SDL's software renderer fills and copies rectangles far faster than it draws them as
        // textured triangles.
        if (source.x == kWhitePatch.x && source.y == kWhitePatch.y) {
            KeepFill(target, c);
        } else {
            const SDL_Rect from{static_cast<int>(source.x), static_cast<int>(source.y),
                                static_cast<int>(source.w), static_cast<int>(source.h)};
            KeepCopy(atlas_.get(), atlasGeneration_, &from, target, c);
        }
        return;
    }
    const float u0 = source.x / kAtlasWidth;
    const float v0 = source.y / kAtlasHeight;
    const float u1 = (source.x + source.w) / kAtlasWidth;
    const float v1 = (source.y + source.h) / kAtlasHeight;
    const float x1 = target.x + target.w;
    const float y1 = target.y + target.h;
    const SDL_Vertex corners[] = {{{target.x, target.y}, c, {u0, v0}},
                                  {{x1, target.y}, c, {u1, v0}},
                                  {{x1, y1}, c, {u1, v1}},
                                  {{target.x, y1}, c, {u0, v1}}};
    constexpr int kQuad[] = {0, 1, 2, 0, 2, 3};
    KeepGeometry(atlas_.get(), corners, kQuad);
}

void SdlPainter::FillPlain(Rect pixels, Colour colour) {
    const Rect canvas = letterbox_.CanvasInPixels();
    // An opaque backdrop over the whole canvas, before anything else, is the clear already done.
    const SDL_Color c = ToSdl(colour);
    const SDL_Color b = ToSdl(backdrop_);
    if (!drawnSinceBegin_ && c.a == 255 && c.r == b.r && c.g == b.g && c.b == b.b &&
        pixels.min.x <= canvas.min.x + 0.5f && pixels.min.y <= canvas.min.y + 0.5f &&
        pixels.max().x >= canvas.max().x - 0.5f && pixels.max().y >= canvas.max().y - 0.5f) {
        drawnSinceBegin_ = true;
        return;
    }
    const float x0 = std::round(pixels.min.x);
    const float y0 = std::round(pixels.min.y);
    Quad({x0, y0, std::round(pixels.max().x) - x0, std::round(pixels.max().y) - y0}, kWhitePatch,
         colour);
}

void SdlPainter::PaintRoundedRect(Rect rect, float radius, Colour colour) {
    if (!textures_ || !Atlas()) {
        MeshPainter::PaintRoundedRect(rect, radius, colour);
        return;
    }
    const Rect pixels{letterbox_.ToPixels(rect.min), rect.size * letterbox_.scale};
    // On whole pixels, so the straight edges are sharp and the pieces meet without a seam.
    const float x0 = std::round(pixels.min.x);
    const float y0 = std::round(pixels.min.y);
    const float x1 = std::round(pixels.max().x);
    const float y1 = std::round(pixels.max().y);
    const float r =
        std::min(std::round(radius * letterbox_.scale), std::floor(std::min(x1 - x0, y1 - y0) / 2));
    if (r < 1.0f) {
        FillPlain(pixels, colour);
        return;
    }
    // The corners are the quarters of a disc of the corner's radius; the rest, three plain quads.
    const int side = 2 * static_cast<int>(r + kPad);
    const float mid = static_cast<float>(side) * 0.5f;
    const SDL_Rect* disc = Shape(ShapeKey('c', r), side, side, [&](Painter& p) {
        p.FillCircle({mid, mid}, r, kOpaqueWhite);
    });
    if (disc == nullptr) {
        MeshPainter::PaintRoundedRect(rect, radius, colour);
        return;
    }
    CornerQuads(x0, y0, x1, y1, r, *disc, mid, colour);
    Quad({x0 + r, y0, x1 - x0 - 2 * r, r}, kWhitePatch, colour);
    Quad({x0, y0 + r, x1 - x0, y1 - y0 - 2 * r}, kWhitePatch, colour);
    Quad({x0 + r, y1 - r, x1 - x0 - 2 * r, r}, kWhitePatch, colour);
}

void SdlPainter::CornerQuads(float x0, float y0, float x1, float y1, float r, const SDL_Rect& shape,
                             float mid, Colour tint) {
    const float cx = static_cast<float>(shape.x) + mid;
    const float cy = static_cast<float>(shape.y) + mid;
    Quad({x0, y0, r, r}, {cx - r, cy - r, r, r}, tint);
    Quad({x1 - r, y0, r, r}, {cx, cy - r, r, r}, tint);
    Quad({x1 - r, y1 - r, r, r}, {cx, cy, r, r}, tint);
    Quad({x0, y1 - r, r, r}, {cx - r, cy, r, r}, tint);
}

void SdlPainter::PaintRoundedRectOutline(Rect rect, float radius, float thickness, Colour colour) {
    const float scale = letterbox_.scale;
    const float t = std::max(1.0f, std::round(thickness * scale));
    const float half = thickness * scale * 0.5f;
    const Vec2 lo = letterbox_.ToPixels(rect.min);
    const Vec2 hi = letterbox_.ToPixels(rect.max());
    // The outer edge on whole pixels; the corners are quarters of a ring whose outer radius is
    // the corner's, the sides four plain quads.
    const float x0 = std::round(lo.x - half);
    const float y0 = std::round(lo.y - half);
    const float x1 = std::round(hi.x + half);
    const float y1 = std::round(hi.y + half);
    const float outer = std::round(radius * scale + half);
    const SDL_Rect* ring = nullptr;
    const int side = 2 * static_cast<int>(outer + kPad);
    const float mid = static_cast<float>(side) * 0.5f;
    if (textures_ && outer >= t && 2.0f * outer <= std::min(x1 - x0, y1 - y0)) {
        const float centreRadius = outer - t * 0.5f;
        ring = Shape(ShapeKey('o', centreRadius) + "t" + Quarters(t), side, side, [&](Painter& p) {
            p.StrokeCircle({mid, mid}, centreRadius, t, kOpaqueWhite);
        });
    }
    if (ring == nullptr) {
        Painter::PaintRoundedRectOutline(rect, radius, thickness, colour);
        return;
    }
    const float r = outer;
    CornerQuads(x0, y0, x1, y1, r, *ring, mid, colour);
    Quad({x0 + r, y0, x1 - x0 - 2 * r, t}, kWhitePatch, colour);
    Quad({x0 + r, y1 - t, x1 - x0 - 2 * r, t}, kWhitePatch, colour);
    Quad({x0, y0 + r, t, y1 - y0 - 2 * r}, kWhitePatch, colour);
    Quad({x1 - t, y0 + r, t, y1 - y0 - 2 * r}, kWhitePatch, colour);
}

void SdlPainter::PaintCircle(Vec2 centre, float radius, Colour colour) {
    const float r = radius * letterbox_.scale;
    const int side = 2 * static_cast<int>(std::ceil(r + kPad));
    const float mid = static_cast<float>(side) * 0.5f;
    const SDL_Rect* disc = Shape(ShapeKey('c', r), side, side, [&](Painter& p) {
        p.FillCircle({mid, mid}, r, kOpaqueWhite);
    });
    if (disc == nullptr) {
        MeshPainter::PaintCircle(centre, radius, colour);
        return;
    }
    const Vec2 at = letterbox_.ToPixels(centre);
    const auto s = static_cast<float>(side);
    Quad({std::round(at.x - mid), std::round(at.y - mid), s, s},
         {static_cast<float>(disc->x), static_cast<float>(disc->y), s, s}, colour);
}

void SdlPainter::PaintArc(Vec2 centre, float radius, float fromAngle, float toAngle,
                          float thickness, Colour colour, LineCap cap) {
    // Only a whole ring looks the same at every moment; a part of one is a countdown.
    const float r = radius * letterbox_.scale;
    const float t = thickness * letterbox_.scale;
    const SDL_Rect* ring = nullptr;
    const int side = 2 * static_cast<int>(std::ceil(r + t * 0.5f + kPad));
    const float mid = static_cast<float>(side) * 0.5f;
    if (toAngle - fromAngle >= kTurn - 1e-4f) {
        ring = Shape(ShapeKey('o', r) + "t" + Quarters(t), side, side, [&](Painter& p) {
            p.StrokeCircle({mid, mid}, r, t, kOpaqueWhite);
        });
    }
    if (ring == nullptr) {
        MeshPainter::PaintArc(centre, radius, fromAngle, toAngle, thickness, colour, cap);
        return;
    }
    const Vec2 at = letterbox_.ToPixels(centre);
    const auto s = static_cast<float>(side);
    Quad({std::round(at.x - mid), std::round(at.y - mid), s, s},
         {static_cast<float>(ring->x), static_cast<float>(ring->y), s, s}, colour);
}

bool SdlPainter::DrawPicture(const PictureLibrary& pictures, std::string_view name, Rect box,
                             Colour colour) {
    const float scale = transform().scale * letterbox_.scale;
    const Rect canvas = transform().Apply(box);
    const Rect pixels{letterbox_.ToPixels(canvas.min), canvas.size * letterbox_.scale};
    const SDL_Color c = ToSdl(colour);
    std::string key = ShapeKey('p', pixels.size.x);
    key.append("x").append(Quarters(pixels.size.y)).append("/").append(name);
    for (const int channel : {c.r, c.g, c.b, c.a}) {
        key.append(",").append(std::to_string(channel));
    }
    const int w = static_cast<int>(std::ceil(pixels.size.x + 2.0f * kPad));
    const int h = static_cast<int>(std::ceil(pixels.size.y + 2.0f * kPad));
    const Vec2 half{static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f};
    const SDL_Rect* place = nullptr;
    if (scale > 0.0f) {
        place = Shape(key, w, h, [&](Painter& p) {
            // The box's own units, mapped onto the shape's place.
            const Vec2 corner = half - pixels.size * 0.5f;
            const PaintScope scope(p, Similarity{scale, corner - box.min * scale});
            pictures(name, p, box, colour);
        });
    }
    if (place == nullptr) {
        return pictures(name, *this, box, colour);
    }
    const Vec2 at = pixels.centre();
    Quad({std::round(at.x - half.x), std::round(at.y - half.y), static_cast<float>(w),
          static_cast<float>(h)},
         {static_cast<float>(place->x), static_cast<float>(place->y), static_cast<float>(w),
          static_cast<float>(h)},
         Colour{1.0f, 1.0f, 1.0f, alpha()});
    return true;
}

PictureLibrary SdlPainter::FromAtlas(PictureLibrary pictures) {
    if (!pictures) {
        return {};
    }
    return [this, pictures = std::move(pictures)](std::string_view name, Painter&, Rect box,
                                                  Colour colour) {
        return DrawPicture(pictures, name, box, colour);
    };
}

}  // namespace snapsum

#include "platform/sdl/sdl_painter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace snapsum {

namespace {

// Rendered lines kept at most, and their pixels' bytes; the least recently drawn go first.
constexpr std::size_t kTextCapacity = 256;
constexpr std::size_t kTextBytes = 512 * 1024;
constexpr int kLargestText = 1000;  // pixels
// Shapes drawn into the atlas in one frame at most; a shape larger than a quarter of the atlas
// always goes as triangles.
constexpr int kShapesPerFrame = 16;
// The changed draws of two frames are matched one by one up to this many pairs to compare, and
// the pixels they touch drawn again in at most kMostAreas rectangles.
constexpr std::size_t kMatchedDraws = 160 * 160;
constexpr std::size_t kMostAreas = 6;
// Two rectangles are drawn as one when that draws at most this many more pixels.
constexpr long long kMergeWaste = 64 * 64;
// The backdrop of a redrawn area is filled in at most this many rectangles around the opaque
// fills over it.
constexpr std::size_t kMostBackdropPieces = 64;
// Around a shape in the atlas, room for its soft edge; between shapes, a clear pixel.
constexpr float kPad = 2.0f;
constexpr int kGap = 1;
// The white patch at the atlas's corner that plain quads and triangles sample.
constexpr int kWhite = 2;
constexpr float kTurn = 6.2831853f;
constexpr SDL_FRect kWhitePatch{0.0f, 0.0f, kWhite, kWhite};
// Where a plain triangle samples the white patch.
constexpr SDL_FPoint kWhiteCentre{0.5f * kWhite / SdlPainter::kAtlasWidth,
                                  0.5f * kWhite / SdlPainter::kAtlasHeight};
// Draws before an opaque fill that are checked for overlapping it, at most.
constexpr std::size_t kMostUnderOpaque = 256;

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

bool Whole(float v) {
    return std::floor(v) == v && std::abs(v) < 1e6f;
}

// The pixels of a target on whole pixels, which a fill or copy touches exactly; none for one
// that is not (SDL rounds those its own way).
std::optional<SDL_Rect> OnWholePixels(const SDL_FRect& t) {
    if (!Whole(t.x) || !Whole(t.y) || !Whole(t.w) || !Whole(t.h)) {
        return std::nullopt;
    }
    return SDL_Rect{static_cast<int>(t.x), static_cast<int>(t.y), static_cast<int>(t.w),
                    static_cast<int>(t.h)};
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

// How much of a pixel a shape covers, from how far inside its edge the pixel lies (negative:
// outside): the edge is soft across one pixel, as the mesh painter draws it.
float Coverage(float inside) {
    return std::clamp(inside + 0.5f, 0.0f, 1.0f);
}

// Writes coverage as alpha into a clear white ARGB8888 surface, from each pixel's distance to
// the centre (mid, mid). Each pixel is sampled half a pixel past its centre across and down,
// where SDL's software renderer samples triangles, so that a shape looks the same drawn either
// way (the atlas's shapes were first drawn as triangles). Only the soft edges are worked out
// pixel by pixel: the shape covers nothing farther from the centre than `band.outer` or nearer
// than `band.hole`, and all of a pixel nearer than `band.solid`.
struct RoundBand {
    float outer = 0.0f;
    float hole = 0.0f;
    float solid = 0.0f;
};

template <typename Edge>
void PaintRound(SDL_Surface& surface, float mid, RoundBand band, Edge inside) {
    // Kept a little inside each bound, where float rounding cannot put a pixel on the wrong side.
    constexpr float kMargin = 0.01f;
    const auto halfSpan = [](float radius, float dy) {
        return radius > std::abs(dy) ? std::sqrt(radius * radius - dy * dy) : -1.0f;
    };
    for (int y = 0; y < surface.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) +
                                              static_cast<std::ptrdiff_t>(y) * surface.pitch);
        const float dy = static_cast<float>(y) + 1.0f - mid;
        const float reach = halfSpan(band.outer + kMargin, dy);
        if (reach < 0.0f) {
            continue;
        }
        const float solid = halfSpan(band.solid - kMargin, dy);
        const float hole = halfSpan(band.hole - kMargin, dy);
        const int from = std::max(0, static_cast<int>(std::floor(mid - 1.0f - reach)));
        const int to = std::min(surface.w - 1, static_cast<int>(std::ceil(mid - 1.0f + reach)));
        for (int x = from; x <= to; ++x) {
            const float dx = static_cast<float>(x) + 1.0f - mid;
            const float across = std::abs(dx);
            if (across < solid) {
                row[x] = 0xffffffffu;
            } else if (across >= hole) {
                // Coverage is never negative: adding a half and truncating rounds it.
                const float alpha = inside(std::sqrt(dx * dx + dy * dy));
                row[x] = static_cast<Uint32>(alpha * 255.0f + 0.5f) << 24 | 0x00ffffffu;
            }
        }
    }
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
            // Unhinted: FreeType's light hinting made the first text of each face cost as much
            // again (the start's first frame), for a difference nobody sees at these sizes.
            TTF_SetFontHinting(font.get(), TTF_HINTING_NONE);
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
        atlasShelves_.Start({kWhite + kGap, 0}, kWhite);
    }
    if (!movingPlaces_.empty()) {
        // The moving shapes are made again each frame they are drawn.
        ++movingGeneration_;
        movingPlaces_.clear();
        movingLarge_.clear();
        movingShelves_.Start({0, 0}, 0);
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
    std::vector<SDL_Rect> areas;
    if (whole_ || !sameOutput || (!persistent && Differs())) {
        areas.push_back(whole);
    } else if (persistent) {
        areas = Changed();
    }
    long long pixels = 0;
    SDL_Rect bounds{};
    for (SDL_Rect& area : areas) {
        SDL_Rect shown{};
        if (!SDL_IntersectRect(&area, &whole, &shown)) {
            shown = {};
        }
        area = shown;
        pixels += static_cast<long long>(shown.w) * shown.h;
        bounds = Unite(bounds, shown);
    }
    std::erase_if(areas, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    // Most of the window changed: drawing it all costs no more than picking what to draw.
    const bool all = whole_ || !sameOutput ||
                     (!areas.empty() && (!persistent || 4 * pixels >= 3LL * whole.w * whole.h));
    redrawn_ = all ? whole : bounds;
    redrawnPixels_ = all ? static_cast<long long>(whole.w) * whole.h : pixels;
    whole_ = false;
    const bool changed = !areas.empty();
    if (software_ && changed) {
        FindSolidFills();
    }
    if (all) {
        Replay(nullptr);
    } else {
        for (const SDL_Rect& area : areas) {
            Replay(&area);
        }
    }
    Evict();
    wantedBefore_.swap(wantedNow_);
    wantedNow_.clear();
    return changed;
}

void SdlPainter::ForgetTextures() {
    texts_.clear();
    textBytes_ = 0;
    atlas_.reset();
    slots_.clear();
    ++atlasGeneration_;
    moving_.reset();
    movingPlaces_.clear();
    movingLarge_.clear();
    movingShelves_.Start({0, 0}, 0);
    ++movingGeneration_;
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

bool SdlPainter::Differs() const {
    if (before_.draws.size() != now_.draws.size()) {
        return true;
    }
    for (std::size_t i = 0; i < now_.draws.size(); ++i) {
        if (!SameDraw(before_, before_.draws[i], now_, now_.draws[i])) {
            return true;
        }
    }
    return false;
}

std::vector<SDL_Rect> SdlPainter::Changed() const {
    // A pixel looks as before when the draws that touch it are the same, in the same order, in
    // both frames. So the draws both frames share in order (the longest common subsequence of
    // the two lists) change nothing; the pixels that may change are those the others touch.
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
    const std::size_t n = was.size() - head - tail;
    const std::size_t m = is.size() - head - tail;
    std::vector<SDL_Rect> areas;
    if (n * m <= kMatchedDraws) {
        // lengths[i][j]: the longest common subsequence of was[head + i..] and is[head + j..].
        std::vector<std::uint16_t> lengths((n + 1) * (m + 1), 0);
        const auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& {
            return lengths[i * (m + 1) + j];
        };
        for (std::size_t i = n; i-- > 0;) {
            for (std::size_t j = m; j-- > 0;) {
                at(i, j) = SameDraw(before_, was[head + i], now_, is[head + j])
                               ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                               : std::max(at(i + 1, j), at(i, j + 1));
            }
        }
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && SameDraw(before_, was[head + i], now_, is[head + j])) {
                ++i;
                ++j;
            } else if (j == m || (i < n && at(i + 1, j) >= at(i, j + 1))) {
                areas.push_back(was[head + i++].bounds);
            } else {
                areas.push_back(is[head + j++].bounds);
            }
        }
    } else {
        SDL_Rect all{};
        for (std::size_t i = head; i < was.size() - tail; ++i) {
            all = Unite(all, was[i].bounds);
        }
        for (std::size_t i = head; i < is.size() - tail; ++i) {
            all = Unite(all, is[i].bounds);
        }
        areas.push_back(all);
    }
    std::erase_if(areas, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    // A scaled copy cut by the clip samples its texture otherwise: it is drawn whole.
    for (SDL_Rect& area : areas) {
        for (bool grew = true; grew;) {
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
    }
    MergeAreas(areas);
    return areas;
}

void SdlPainter::MergeAreas(std::vector<SDL_Rect>& areas) {
    const auto size = [](const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; };
    const auto waste = [&](const SDL_Rect& a, const SDL_Rect& b) {
        return size(Unite(a, b)) - size(a) - size(b);
    };
    // Each area costs a pass over the frame's draws: two become one where that draws few more
    // pixels than both, first in one sweep, then pair by pair until there are few enough.
    std::vector<SDL_Rect> merged;
    for (bool again = true; again;) {
        again = false;
        merged.clear();
        for (const SDL_Rect& area : areas) {
            auto into = std::find_if(merged.begin(), merged.end(), [&](const SDL_Rect& m) {
                return waste(m, area) <= kMergeWaste;
            });
            if (into != merged.end()) {
                *into = Unite(*into, area);
                again = true;
            } else {
                merged.push_back(area);
            }
        }
        areas.swap(merged);
        again = again && areas.size() > 1;
    }
    while (areas.size() > kMostAreas) {
        std::size_t a = 0;
        std::size_t b = 1;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            for (std::size_t k = i + 1; k < areas.size(); ++k) {
                if (waste(areas[i], areas[k]) < waste(areas[a], areas[b])) {
                    a = i;
                    b = k;
                }
            }
        }
        areas[a] = Unite(areas[a], areas[b]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(b));
    }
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
    if (area != nullptr && !SDL_IntersectRect(area, &inCanvas, &clip)) {
        return;
    }
    // What an opaque fill over the whole of the clip covers is not drawn: often a card under all
    // that changed, or a background painted over the clear.
    std::size_t first = 0;
    for (std::size_t i = now_.draws.size(); i-- > 0;) {
        const Draw& d = now_.draws[i];
        const SDL_FRect& t = d.target;
        if (OpaqueOnWholePixels(d) && t.x <= static_cast<float>(clip.x) &&
            t.y <= static_cast<float>(clip.y) && t.x + t.w >= static_cast<float>(clip.x + clip.w) &&
            t.y + t.h >= static_cast<float>(clip.y + clip.h)) {
            first = i;
            break;
        }
    }
    if (area == nullptr && !software_) {
        SDL_RenderClear(&renderer_);
    } else if (first == 0) {
        // SDL's software renderer pays for every pixel it fills, so the backdrop goes only where
        // no opaque fill will cover it (a card's middle, a button's). A clear would ignore the
        // clip.
        const SDL_Rect output{0, 0, now_.width, now_.height};
        SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_NONE);
        for (const SDL_Rect& bare : Uncovered(area == nullptr ? output : clip, clip)) {
            SDL_RenderFillRect(&renderer_, &bare);
        }
    }
    SDL_RenderSetClipRect(&renderer_, &clip);
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
    const std::vector<bool> drawnFirst = software_ ? std::vector<bool>() : OpaqueFirst(first);
    for (std::size_t i = first; i < now_.draws.size(); ++i) {
        const Draw& draw = now_.draws[i];
        if (area != nullptr && !SDL_HasIntersection(&draw.bounds, &clip)) {
            continue;
        }
        if (!software_ && draw.kind == Draw::Kind::fill) {
            // Not drawn first: in the batch, a quad of the atlas's white patch.
            if (!drawnFirst[i]) {
                UseTexture(atlas_.get());
                PlainQuad(draw.target, draw.colour, kWhiteCentre);
            }
            continue;
        }
        if (draw.kind == Draw::Kind::geometry) {
            UseTexture(draw.texture);
            const auto base = static_cast<int>(vertices_.size());
            vertices_.insert(vertices_.end(),
                             now_.vertices.begin() + static_cast<std::ptrdiff_t>(draw.firstVertex),
                             now_.vertices.begin() +
                                 static_cast<std::ptrdiff_t>(draw.firstVertex + draw.vertexCount));
            for (std::size_t v = 0; v < draw.indexCount; ++v) {
                indices_.push_back(base + now_.indices[draw.firstIndex + v]);
            }
            continue;
        }
        Flush();
        // A fill the software renderer can fill solid, in the colour it blends to (solids_).
        const bool solid = software_ && draw.kind == Draw::Kind::fill && solids_[i].a == 255;
        const SDL_Color c = solid ? solids_[i] : draw.colour;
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

std::vector<bool> SdlPainter::OpaqueFirst(std::size_t first) {
    // The pixels whose centres a draw's quads and triangles cover, for a GPU: its bounds without
    // the pixel of room around them.
    const auto Covered = [](const Draw& d) {
        return SDL_Rect{d.bounds.x + 1, d.bounds.y + 1, d.bounds.w - 2, d.bounds.h - 2};
    };
    // An opaque fill that nothing drawn before it in the frame overlaps can go first. Those are
    // drawn together, untextured and without blending: a GPU, and far more llvmpipe, shades such
    // pixels for much less than blended pixels of a texture.
    std::vector<bool> early(now_.draws.size(), false);
    std::vector<SDL_Rect> under;
    for (std::size_t i = first; i < now_.draws.size() && under.size() <= kMostUnderOpaque; ++i) {
        const Draw& d = now_.draws[i];
        const SDL_Rect mine = Covered(d);
        const bool alone = std::none_of(under.begin(), under.end(), [&](const SDL_Rect& r) {
            return SDL_HasIntersection(&r, &mine) == SDL_TRUE;
        });
        if (d.kind == Draw::Kind::fill && d.colour.a == 255 && alone) {
            early[i] = true;
            PlainQuad(d.target, d.colour, SDL_FPoint{});
        } else {
            under.push_back(mine);
        }
    }
    if (!indices_.empty()) {
        SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_NONE);
        batchTexture_ = nullptr;
        Flush();
        SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
    }
    return early;
}

void SdlPainter::PlainQuad(const SDL_FRect& target, SDL_Color colour, SDL_FPoint texel) {
    const auto base = static_cast<int>(vertices_.size());
    const float x1 = target.x + target.w;
    const float y1 = target.y + target.h;
    vertices_.insert(vertices_.end(), {{{target.x, target.y}, colour, texel},
                                       {{x1, target.y}, colour, texel},
                                       {{x1, y1}, colour, texel},
                                       {{target.x, y1}, colour, texel}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

bool SdlPainter::OpaqueOnWholePixels(const Draw& d) {
    return d.kind == Draw::Kind::fill && d.colour.a == 255 && OnWholePixels(d.target);
}

void SdlPainter::FindSolidFills() {
    // The pixels a draw may touch.
    const auto touched = [](const Draw& d) {
        const std::optional<SDL_Rect> exact =
            d.kind == Draw::Kind::geometry ? std::nullopt : OnWholePixels(d.target);
        return exact.value_or(d.bounds);
    };
    solids_.assign(now_.draws.size(), SDL_Color{0, 0, 0, 0});
    const SDL_Color b = now_.backdrop;
    for (std::size_t i = 0; i < now_.draws.size(); ++i) {
        const Draw& d = now_.draws[i];
        const std::optional<SDL_Rect> fill = OnWholePixels(d.target);
        // Only a fill on whole pixels is known to cover them.
        if (d.kind != Draw::Kind::fill || !fill) {
            continue;
        }
        if (d.colour.a == 255) {
            solids_[i] = d.colour;
            continue;
        }
        // A translucent fill over nothing but the backdrop (a card fading in) is the colour the
        // two blend to, which SDL fills several times faster than it blends. The blend is SDL's
        // own for 8-bit channels: the colour weighted by its alpha, the backdrop by the rest.
        const bool alone =
            std::none_of(now_.draws.begin(), now_.draws.begin() + static_cast<std::ptrdiff_t>(i),
                         [&](const Draw& e) {
                             const SDL_Rect under = touched(e);
                             return SDL_HasIntersection(&under, &*fill) == SDL_TRUE;
                         });
        if (alone && d.colour.a > 0) {
            const unsigned a = d.colour.a;
            const auto mix = [a](unsigned over, unsigned under) {
                return static_cast<Uint8>((255 - a) * under / 255 + over * a / 255);
            };
            solids_[i] = {mix(d.colour.r, b.r), mix(d.colour.g, b.g), mix(d.colour.b, b.b), 255};
        }
    }
}

std::vector<SDL_Rect> SdlPainter::Uncovered(const SDL_Rect& area, const SDL_Rect& clip) const {
    std::vector<SDL_Rect> left{area};
    std::vector<SDL_Rect> next;
    for (std::size_t i = 0; i < now_.draws.size(); ++i) {
        const Draw& d = now_.draws[i];
        const std::optional<SDL_Rect> fill = OnWholePixels(d.target);
        SDL_Rect cover{};
        if (solids_[i].a != 255 || !fill || !SDL_IntersectRect(&*fill, &clip, &cover)) {
            continue;
        }
        next.clear();
        for (const SDL_Rect& r : left) {
            SDL_Rect in{};
            if (!SDL_IntersectRect(&r, &cover, &in)) {
                next.push_back(r);
                continue;
            }
            // What lies above, below, left and right of the covered part.
            const int right = r.x + r.w;
            const int bottom = r.y + r.h;
            next.push_back({r.x, r.y, r.w, in.y - r.y});
            next.push_back({r.x, in.y + in.h, r.w, bottom - in.y - in.h});
            next.push_back({r.x, in.y, in.x - r.x, in.h});
            next.push_back({in.x + in.w, in.y, right - in.x - in.w, in.h});
        }
        std::erase_if(next, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
        if (next.size() > kMostBackdropPieces) {
            // Fills cost more than working out less to fill.
            break;
        }
        left.swap(next);
    }
    return left;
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
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(mesh.vertices.size());
    for (const MeshVertex& v : mesh.vertices) {
        const Vec2 p = letterbox_.ToPixels(v.position);
        vertices.push_back({{p.x, p.y}, ToSdl(v.colour), atlas ? kWhiteCentre : SDL_FPoint{}});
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

const SdlPainter::CachedText* SdlPainter::Rasterise(std::string_view text, int pixels, bool bold,
                                                    SDL_Color colour, bool now) {
    std::string key(text);
    key += '\n';
    key += std::to_string(pixels);
    key += bold ? 'b' : 'r';
    for (const Uint8 channel : {colour.r, colour.g, colour.b}) {
        key += ',';
        key += std::to_string(channel);
    }
    if (auto found = texts_.find(key); found != texts_.end()) {
        found->second.lastUsed = frame_;
        return &found->second;
    }
    wantedTextsNow_.insert(key);
    if (!now && !wantedTextsBefore_.contains(key)) {
        return nullptr;
    }
    TTF_Font* font = bold ? bold_.get() : regular_.get();
    if (TTF_SetFontSize(font, pixels) != 0) {
        return nullptr;
    }
    const std::string line(text);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), colour);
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
    textBytes_ += static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    auto [entry, added] = texts_.emplace(
        std::move(key), CachedText{std::move(texture), width, height, frame_, nextTextSerial_++});
    return &entry->second;
}

void SdlPainter::PaintText(std::string_view text, Rect box, float fontSize, Colour colour,
                           TextAlign align, bool bold) {
    const float exact = fontSize * letterbox_.scale;
    const int pixels = static_cast<int>(std::lround(exact));
    SDL_Color tint = ToSdl(colour);
    if (pixels < 1 || pixels > kLargestText || tint.a == 0) {
        return;
    }
    // With the software renderer an opaque text is rasterised in its colour, which SDL copies
    // far faster than a white one tinted; otherwise text is white and tinted (with GL a tint
    // costs nothing, and a new texture much).
    const bool opaque = software_ && tint.a == 255;
    const SDL_Color ink = opaque ? tint : SDL_Color{255, 255, 255, 255};
    if (opaque) {
        tint = {255, 255, 255, 255};
    }
    // A text being scaled by an animation is drawn from its rasterisation at the size it rests
    // at, scaled; it is rasterised at the size it is drawn once that size holds for two frames.
    const float scale = transform().scale;
    const int rest =
        scale > 0.0f ? static_cast<int>(std::lround(fontSize / scale * letterbox_.scale)) : pixels;
    const auto line = [&](std::string_view part, float& factor) -> const CachedText* {
        if (part.empty()) {
            part = " ";
        }
        factor = 1.0f;
        if (const CachedText* found = Rasterise(part, pixels, bold, ink, rest == pixels)) {
            return found;
        }
        factor = exact / static_cast<float>(rest);
        return rest <= kLargestText ? Rasterise(part, rest, bold, ink, true) : nullptr;
    };
    // Lines are stacked at the font's own height and centred as a block.
    struct Line {
        const CachedText* text;
        float factor;
    };
    std::vector<Line> lines;
    float widest = 0.0f;
    float tall = 0.0f;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t to = std::min(text.find('\n', from), text.size());
        float factor = 1.0f;
        const CachedText* rendered = line(text.substr(from, to - from), factor);
        if (rendered == nullptr) {
            return;
        }
        lines.push_back({rendered, factor});
        widest = std::max(widest, static_cast<float>(rendered->width) * factor);
        tall += static_cast<float>(rendered->height) * factor;
        from = to + 1;
    }
    const Vec2 at = letterbox_.ToPixels(box.min);
    const Vec2 size = box.size * letterbox_.scale;
    const float fit = size.x > 0.0f && widest > size.x ? size.x / widest : 1.0f;
    float y = at.y + (size.y - tall * fit) * 0.5f;
    for (const Line& l : lines) {
        const float k = l.factor * fit;
        const float w = static_cast<float>(l.text->width) * k;
        const float h = static_cast<float>(l.text->height) * k;
        float x = at.x + (size.x - w) * 0.5f;
        if (align == TextAlign::left) {
            x = at.x;
        } else if (align == TextAlign::right) {
            x = at.x + size.x - w;
        }
        // Whole pixels keep the glyphs as sharp as they were rasterised.
        const SDL_FRect target{k == 1.0f ? std::round(x) : x, k == 1.0f ? std::round(y) : y, w, h};
        KeepCopy(l.text->texture.get(), l.text->serial, nullptr, target, tint);
        y += h;
    }
}

void SdlPainter::Evict() {
    wantedTextsBefore_.swap(wantedTextsNow_);
    wantedTextsNow_.clear();
    if (textBytes_ <= kTextBytes && texts_.size() <= kTextCapacity) {
        return;
    }
    // The least recently drawn go first, down to three quarters of the budget; none drawn in
    // this frame.
    std::vector<std::pair<std::uint64_t, const std::string*>> byAge;
    byAge.reserve(texts_.size());
    for (const auto& [key, entry] : texts_) {
        byAge.emplace_back(entry.lastUsed, &key);
    }
    std::sort(byAge.begin(), byAge.end());
    std::vector<std::string> gone;
    std::size_t bytes = textBytes_;
    std::size_t count = texts_.size();
    for (const auto& [used, key] : byAge) {
        if ((bytes <= kTextBytes * 3 / 4 && count <= kTextCapacity * 3 / 4) || used == frame_) {
            break;
        }
        const CachedText& entry = texts_.at(*key);
        bytes -= static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height) * 4;
        --count;
        gone.push_back(*key);
    }
    for (const std::string& key : gone) {
        texts_.erase(key);
    }
    textBytes_ = bytes;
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
    atlasShelves_.Start({kWhite + kGap, 0}, kWhite);
    return true;
}

const SDL_Rect* SdlPainter::Shape(const std::string& key, int width, int height, const Ink& ink) {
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
    // When the atlas is full it starts over.
    const std::optional<SDL_Rect> place = atlasShelves_.Place(width, height);
    if (!place) {
        // This frame's draws sample the atlas: it starts over at the next frame.
        clearAtlas_ = true;
        return nullptr;
    }
    ++madeThisFrame_;
    if (!Make(*atlas_, *place, ink)) {
        return nullptr;
    }
    return &slots_.emplace(key, *place).first->second;
}

const SDL_Rect* SdlPainter::MovingShape(int side, const Ink& ink, Colour colour,
                                        SDL_Texture*& texture) {
    // Drawn once, in one colour: the colour goes into the pixels, so that SDL copies them
    // without tinting, several times faster.
    const Ink coloured = [&ink, c = ToSdl(colour)](SDL_Surface& surface) {
        if (!ink(surface)) {
            return false;
        }
        const Uint32 rgb = static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b;
        for (int y = 0; y < surface.h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * surface.pitch);
            for (int x = 0; x < surface.w; ++x) {
                const Uint32 coverage = row[x] >> 24;
                row[x] = (coverage * c.a + 127) / 255 << 24 | rgb;
            }
        }
        return true;
    };
    if (side > kMovingHeight) {
        // Larger than the moving shapes' atlas (the badge at launch): a texture of its own for
        // the frame.
        TexturePtr own(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, side, side));
        const SDL_Rect place{0, 0, side, side};
        if (!own || !Make(*own, place, coloured)) {
            return nullptr;
        }
        SDL_SetTextureBlendMode(own.get(), SDL_BLENDMODE_BLEND);
        texture = own.get();
        movingLarge_.push_back(std::move(own));
        return &movingPlaces_.emplace_back(place);
    }
    if (!moving_ && !movingFailed_) {
        moving_.reset(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STATIC, kMovingWidth, kMovingHeight));
        movingFailed_ = !moving_;
        if (moving_) {
            SDL_SetTextureBlendMode(moving_.get(), SDL_BLENDMODE_BLEND);
        }
    }
    if (!moving_) {
        return nullptr;
    }
    const std::optional<SDL_Rect> place = movingShelves_.Place(side, side);
    if (!place || !Make(*moving_, *place, coloured)) {
        return nullptr;
    }
    texture = moving_.get();
    return &movingPlaces_.emplace_back(*place);
}

bool SdlPainter::Make(SDL_Texture& texture, const SDL_Rect& place, const Ink& ink) {
    const SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, place.w, place.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        return false;
    }
    // White and clear, so that a shape drawn white over it keeps only its coverage as alpha.
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
    return ink(*surface) &&
           SDL_UpdateTexture(&texture, &place, surface->pixels, surface->pitch) == 0;
}

std::optional<SDL_Rect> SdlPainter::Shelves::Place(int w, int h) {
    if (next.x + w > width) {
        next = {0, next.y + shelfHeight + kGap};
        shelfHeight = 0;
    }
    if (w > width || next.y + h > height) {
        return std::nullopt;
    }
    const SDL_Rect place{next.x, next.y, w, h};
    next.x += w + kGap;
    shelfHeight = std::max(shelfHeight, h);
    return place;
}

void SdlPainter::Shelves::Start(SDL_Point at, int firstHeight) {
    next = at;
    shelfHeight = firstHeight;
}

float SdlPainter::RoundSide(float radius, float thickness) {
    return 2.0f * std::ceil(radius + thickness * 0.5f + kPad);
}

SdlPainter::Round SdlPainter::RoundShape(const std::string& key, float side, const Ink& ink,
                                         Colour colour) {
    const int pixels = static_cast<int>(side);
    if (const SDL_Rect* place = Shape(key, pixels, pixels, ink)) {
        return {place, nullptr};
    }
    // A disc or ring being resized is new on every frame. The software renderer draws one as
    // triangles far slower than it works out its pixels and copies them, so there it goes into
    // the atlas of the frame's moving shapes.
    if (!software_ || !textures_) {
        return {};
    }
    SDL_Texture* texture = nullptr;
    const SDL_Rect* place = MovingShape(pixels, ink, colour, texture);
    return {place, texture};
}

SdlPainter::Round SdlPainter::DiscShape(float r, Colour colour) {
    const float side = RoundSide(r, 0.0f);
    return RoundShape(
        ShapeKey('c', r), side,
        [r, mid = side * 0.5f](SDL_Surface& surface) {
            PaintRound(surface, mid, {r + 0.5f, 0.0f, r - 0.5f},
                       [r](float d) { return Coverage(r - d); });
            return true;
        },
        colour);
}

SdlPainter::Round SdlPainter::RingShape(float r, float t, Colour colour) {
    const float side = RoundSide(r, t);
    return RoundShape(
        ShapeKey('o', r) + "t" + Quarters(t), side,
        [r, t, mid = side * 0.5f](SDL_Surface& surface) {
            // A ring thinner than a pixel is drawn a pixel wide and fainter, as a
            // stroke is.
            const float width = std::max(t, 1.0f);
            const float faint = std::min(t, 1.0f);
            const float half = width * 0.5f + 0.5f;
            PaintRound(surface, mid, {r + half, r - half, 0.0f}, [r, width, faint](float d) {
                return faint * Coverage(width * 0.5f - std::abs(d - r));
            });
            return true;
        },
        colour);
}

SdlPainter::Ink SdlPainter::Painted(Drawing draw) {
    return [draw = std::move(draw)](SDL_Surface& surface) {
        const RendererPtr soft(SDL_CreateSoftwareRenderer(&surface));
        if (!soft) {
            return false;
        }
        SDL_SetRenderDrawBlendMode(soft.get(), SDL_BLENDMODE_BLEND);
        SurfacePainter painter(*soft);
        draw(painter);
        SDL_RenderFlush(soft.get());
        return true;
    };
}

void SdlPainter::Quad(SDL_FRect target, SDL_FRect source, Colour tint, SDL_Texture* moving) {
    if (target.w <= 0.0f || target.h <= 0.0f) {
        return;
    }
    const SDL_Color c = ToSdl(tint);
    if (software_) {
        // SDL's software renderer fills and copies rectangles far faster than it draws them as
        // textured triangles.
        const SDL_Rect from{static_cast<int>(source.x), static_cast<int>(source.y),
                            static_cast<int>(source.w), static_cast<int>(source.h)};
        if (moving != nullptr) {
            // Its pixels are in their colour already.
            KeepCopy(moving, movingGeneration_, &from, target, SDL_Color{255, 255, 255, 255});
        } else if (source.x == kWhitePatch.x && source.y == kWhitePatch.y) {
            KeepFill(target, c);
        } else {
            KeepCopy(atlas_.get(), atlasGeneration_, &from, target, c);
        }
        return;
    }
    if (source.x == kWhitePatch.x && source.y == kWhitePatch.y && c.a == 255) {
        // May be drawn first, without the atlas (Replay).
        KeepFill(target, c);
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
    const Round disc = DiscShape(r, colour);
    if (disc.place != nullptr) {
        CornerQuads(x0, y0, x1, y1, r, disc, RoundSide(r, 0.0f) * 0.5f, colour);
    } else {
        CornerFans(x0, y0, x1, y1, r, colour);
    }
    Quad({x0 + r, y0, x1 - x0 - 2 * r, r}, kWhitePatch, colour);
    Quad({x0, y0 + r, x1 - x0, y1 - y0 - 2 * r}, kWhitePatch, colour);
    Quad({x0 + r, y1 - r, x1 - x0 - 2 * r, r}, kWhitePatch, colour);
}

void SdlPainter::CornerQuads(float x0, float y0, float x1, float y1, float r, const Round& shape,
                             float mid, Colour tint) {
    const float cx = static_cast<float>(shape.place->x) + mid;
    const float cy = static_cast<float>(shape.place->y) + mid;
    Quad({x0, y0, r, r}, {cx - r, cy - r, r, r}, tint, shape.texture);
    Quad({x1 - r, y0, r, r}, {cx, cy - r, r, r}, tint, shape.texture);
    Quad({x1 - r, y1 - r, r, r}, {cx, cy, r, r}, tint, shape.texture);
    Quad({x0, y1 - r, r, r}, {cx - r, cy, r, r}, tint, shape.texture);
}

void SdlPainter::CornerFans(float x0, float y0, float x1, float y1, float r, Colour tint) {
    // Quarter discs fanned from their centres, soft only along the arc: their straight sides meet
    // the plain quads on whole pixels. The mesh painter's fan of the whole shape from its middle
    // is far slower in SDL's software renderer, which blends each triangle's whole bounding box.
    const float step = 2.0f * std::acos(std::max(0.0f, 1.0f - 0.25f / r));
    const int segments =
        static_cast<int>(std::clamp(std::ceil(0.25f * kTurn / std::max(step, 0.01f)), 2.0f, 64.0f));
    const bool atlas = !software_;
    const SDL_FPoint white = atlas ? kWhiteCentre : SDL_FPoint{};
    const SDL_Color solid = ToSdl(tint);
    const SDL_Color clear{solid.r, solid.g, solid.b, 0};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(static_cast<std::size_t>(4 * (2 * segments + 3)));
    indices.reserve(static_cast<std::size_t>(4 * 9 * segments));
    const SDL_FPoint centres[4] = {
        {x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
    for (int corner = 0; corner < 4; ++corner) {
        const SDL_FPoint c = centres[corner];
        const int centre = static_cast<int>(vertices.size());
        vertices.push_back({c, solid, white});
        const float start = -0.25f * kTurn + 0.25f * kTurn * static_cast<float>(corner);
        for (int i = 0; i <= segments; ++i) {
            const float a =
                start + 0.25f * kTurn * static_cast<float>(i) / static_cast<float>(segments);
            const float dx = std::cos(a);
            const float dy = std::sin(a);
            vertices.push_back({{c.x + dx * (r - 0.5f), c.y + dy * (r - 0.5f)}, solid, white});
            vertices.push_back({{c.x + dx * (r + 0.5f), c.y + dy * (r + 0.5f)}, clear, white});
            if (i > 0) {
                // The rim's vertices of the step before and of this one, inner then outer.
                const int was = centre + 2 * i - 1;
                const int is = was + 2;
                indices.insert(indices.end(),
                               {centre, was, is, was, was + 1, is + 1, was, is + 1, is});
            }
        }
    }
    KeepGeometry(atlas ? atlas_.get() : nullptr, vertices, indices);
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
    Round ring;
    if (textures_ && outer >= t && 2.0f * outer <= std::min(x1 - x0, y1 - y0)) {
        ring = RingShape(outer - t * 0.5f, t, colour);
    }
    if (ring.place == nullptr) {
        Painter::PaintRoundedRectOutline(rect, radius, thickness, colour);
        return;
    }
    const float r = outer;
    CornerQuads(x0, y0, x1, y1, r, ring, RoundSide(outer - t * 0.5f, t) * 0.5f, colour);
    Quad({x0 + r, y0, x1 - x0 - 2 * r, t}, kWhitePatch, colour);
    Quad({x0 + r, y1 - t, x1 - x0 - 2 * r, t}, kWhitePatch, colour);
    Quad({x0, y0 + r, t, y1 - y0 - 2 * r}, kWhitePatch, colour);
    Quad({x1 - t, y0 + r, t, y1 - y0 - 2 * r}, kWhitePatch, colour);
}

void SdlPainter::PaintCircle(Vec2 centre, float radius, Colour colour) {
    const float r = radius * letterbox_.scale;
    const Round disc = DiscShape(r, colour);
    const float side = RoundSide(r, 0.0f);
    const float mid = side * 0.5f;
    if (disc.place == nullptr) {
        MeshPainter::PaintCircle(centre, radius, colour);
        return;
    }
    const Vec2 at = letterbox_.ToPixels(centre);
    Quad({std::round(at.x - mid), std::round(at.y - mid), side, side},
         {static_cast<float>(disc.place->x), static_cast<float>(disc.place->y), side, side}, colour,
         disc.texture);
}

void SdlPainter::PaintArc(Vec2 centre, float radius, float fromAngle, float toAngle,
                          float thickness, Colour colour, LineCap cap) {
    // Only a whole ring looks the same at every moment; a part of one is a countdown.
    const float r = radius * letterbox_.scale;
    const float t = thickness * letterbox_.scale;
    Round ring;
    if (toAngle - fromAngle >= kTurn - 1e-4f) {
        ring = RingShape(r, t, colour);
    }
    if (ring.place == nullptr) {
        MeshPainter::PaintArc(centre, radius, fromAngle, toAngle, thickness, colour, cap);
        return;
    }
    const float side = RoundSide(r, t);
    const float mid = side * 0.5f;
    const Vec2 at = letterbox_.ToPixels(centre);
    Quad({std::round(at.x - mid), std::round(at.y - mid), side, side},
         {static_cast<float>(ring.place->x), static_cast<float>(ring.place->y), side, side}, colour,
         ring.texture);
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
        place = Shape(key, w, h, Painted([&](Painter& p) {
                          // The box's own units, mapped onto the shape's place.
                          const Vec2 corner = half - pixels.size * 0.5f;
                          const PaintScope scope(p, Similarity{scale, corner - box.min * scale});
                          pictures(name, p, box, colour);
                      }));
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

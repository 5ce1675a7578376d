#include "platform/sdl/shape_atlas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "draw/mesh_painter.h"
#include "platform/sdl/sdl_colour.h"

namespace snapsum {

namespace {

// Shapes drawn into the atlas in one frame at most; a shape larger than a quarter of the largest
// atlas always goes as triangles.
constexpr int kShapesPerFrame = 16;
// Between shapes, a clear pixel.
constexpr int kGap = 1;

// An atlas of w x h pixels doubled, up to `largest`: across while it is less than twice as wide
// as tall (the shelves run across), else down.
SDL_Point Doubled(int w, int h, SDL_Point largest) {
    if ((w < 2 * h || h >= largest.y) && w < largest.x) {
        return {std::min(2 * w, largest.x), h};
    }
    return {w, std::min(2 * h, largest.y)};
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

// Writes a disc or ring in colour `c` into every pixel of an ARGB8888 surface, its coverage (from
// each pixel's distance to the centre (mid, mid)) times c's alpha as alpha: white for the atlas,
// tinted when drawn; in its own colour for a moving shape, which SDL copies without tinting,
// several times faster. Each pixel is sampled half a pixel past its centre across and down,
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
void PaintRound(SDL_Surface& surface, float mid, RoundBand band, Edge inside, SDL_Color c) {
    // Kept a little inside each bound, where float rounding cannot put a pixel on the wrong side.
    constexpr float kMargin = 0.01f;
    const auto halfSpan = [](float radius, float dy) {
        return radius > std::abs(dy) ? std::sqrt(radius * radius - dy * dy) : -1.0f;
    };
    const Uint32 rgb = static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b;
    // A coverage of 0..255 in the colour's alpha, rounded as SDL rounds.
    const auto pixel = [rgb, a = static_cast<Uint32>(c.a)](Uint32 coverage) {
        return (coverage * a + 127) / 255 << 24 | rgb;
    };
    const Uint32 solidPixel = pixel(255);
    for (int y = 0; y < surface.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) +
                                              static_cast<std::ptrdiff_t>(y) * surface.pitch);
        std::fill(row, row + surface.w, rgb);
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
                row[x] = solidPixel;
            } else if (across >= hole) {
                // Coverage is never negative: adding a half and truncating rounds it.
                const float alpha = inside(std::sqrt(dx * dx + dy * dy));
                row[x] = pixel(static_cast<Uint32>(alpha * 255.0f + 0.5f));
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

std::optional<SDL_Rect> Shelves::Place(int w, int h) {
    if (w > width_) {
        return std::nullopt;
    }
    // The least tall shelf that is tall enough and has room across, so that room left on the
    // shelves above (after the atlas grew wider) is used.
    Shelf* on = nullptr;
    for (Shelf& shelf : shelves_) {
        if (shelf.next + w <= width_ && h <= shelf.height &&
            (on == nullptr || shelf.height < on->height)) {
            on = &shelf;
        }
    }
    if (on == nullptr) {
        Shelf& last = shelves_.back();
        if (last.next + w <= width_ && last.y + h <= height_) {
            on = &last;
        } else {
            const int y = last.y + last.height + kGap;
            if (y + h > height_) {
                return std::nullopt;
            }
            on = &shelves_.emplace_back(Shelf{y, h, 0});
        }
        on->height = std::max(on->height, h);
    }
    const SDL_Rect place{on->next, on->y, w, h};
    on->next += w + kGap;
    return place;
}

void Shelves::Start(SDL_Point at, int firstHeight) {
    shelves_.assign(1, Shelf{at.y, firstHeight, at.x});
}

void Shelves::Grow(int width, int height) {
    width_ = width;
    height_ = height;
}

ShapeAtlas::ShapeAtlas(SDL_Renderer& renderer, bool enabled)
    : renderer_(renderer), enabled_(enabled) {}

void ShapeAtlas::BeginFrame() {
    madeThisFrame_ = 0;
    if (fullAtlas_) {
        // Nothing kept samples the atlas now: last frame's draws of it differ by generation.
        fullAtlas_ = false;
        ++generation_;
        if (atlasSize().x < kLargestSize.x || atlasSize().y < kLargestSize.y) {
            Grow();
        } else {
            slots_.clear();
            shelves_.Start({kWhite + kGap, 0}, kWhite);
        }
    }
    if (!movingPlaces_.empty()) {
        // The moving shapes are made again each frame they are drawn.
        ++movingGeneration_;
        movingPlaces_.clear();
        movingLarge_.clear();
        movingShelves_.Start({0, 0}, 0);
    }
}

void ShapeAtlas::EndFrame() {
    wanted_.EndFrame();
}

void ShapeAtlas::Forget() {
    atlas_.reset();
    slots_.clear();
    fullAtlas_ = false;
    ++generation_;
    moving_.reset();
    movingPlaces_.clear();
    movingLarge_.clear();
    movingShelves_.Start({0, 0}, 0);
    ++movingGeneration_;
}

bool ShapeAtlas::Ready() {
    if (!enabled_) {
        return false;
    }
    if (atlas_ || atlasFailed_) {
        return atlas_ != nullptr;
    }
    if (!Create()) {
        return false;
    }
    slots_.clear();
    shelves_.Start({kWhite + kGap, 0}, kWhite);
    return true;
}

bool ShapeAtlas::Create() {
    const SDL_Point size = atlasSize();
    atlas_.reset(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                   size.x, size.y));
    if (!atlas_) {
        atlasFailed_ = true;
        return false;
    }
    SDL_SetTextureBlendMode(atlas_.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(atlas_.get(), SDL_ScaleModeNearest);
    ++generation_;
    const std::vector<Uint32> white(kWhite * kWhite, 0xffffffffu);
    const SDL_Rect patch{0, 0, kWhite, kWhite};
    SDL_UpdateTexture(atlas_.get(), &patch, white.data(), kWhite * 4);
    return true;
}

void ShapeAtlas::Grow() {
    const SDL_Point size = Doubled(atlasSize().x, atlasSize().y, kLargestSize);
    shelves_.Grow(size.x, size.y);
    if (!atlas_) {
        return;  // made at this size when first wanted
    }
    // The old pixels go before the new texture is made (the two at once would be the atlas's
    // largest cost in memory), and each shape is drawn again by its ink at its place, which
    // the painter's draws keep pointing to.
    atlas_.reset();
    if (!Create()) {
        slots_.clear();
        return;
    }
    std::erase_if(slots_, [this](const auto& entry) {
        return !Make(*atlas_, entry.second.place, entry.second.ink);
    });
}

SDL_FPoint ShapeAtlas::WhiteCentre() const {
    const SDL_Point size = atlasSize();
    return {0.5f * kWhite / static_cast<float>(size.x), 0.5f * kWhite / static_cast<float>(size.y)};
}

const SDL_Rect* ShapeAtlas::Placed(const std::string& key) const {
    const auto found = slots_.find(key);
    return found != slots_.end() ? &found->second.place : nullptr;
}

const SDL_Rect* ShapeAtlas::Shape(const std::string& key, int width, int height, const Ink& ink) {
    if (const SDL_Rect* place = Placed(key)) {
        return place;
    }
    if (!enabled_ || width < 1 || height < 1 || width > kLargestSize.x / 2 ||
        height > kLargestSize.y / 2) {
        return nullptr;
    }
    // Only a shape drawn the same in the frame before: one that an animation resizes on every
    // frame stays triangles rather than filling the atlas (an update stalls a GPU mid-frame).
    if (!wanted_.Want(key) || madeThisFrame_ >= kShapesPerFrame || !Ready()) {
        return nullptr;
    }
    const std::optional<SDL_Rect> place = shelves_.Place(width, height);
    if (!place) {
        // This frame's draws sample the atlas as it is: it grows, or at its largest starts
        // over, at the next frame.
        fullAtlas_ = true;
        return nullptr;
    }
    ++madeThisFrame_;
    if (!Make(*atlas_, *place, ink)) {
        return nullptr;
    }
    return &slots_.emplace(key, Slot{*place, ink}).first->second.place;
}

const SDL_Rect* ShapeAtlas::MovingShape(int side, const Paint& paint, SDL_Color colour,
                                        SDL_Texture*& texture) {
    if (side > kMovingSize.y) {
        // Larger than the moving shapes' atlas (the badge at launch): a texture of its own for
        // the frame.
        TexturePtr own = MovingTexture(side, side);
        const SDL_Rect place{0, 0, side, side};
        if (!own || !PaintInto(*own, place, paint, colour)) {
            return nullptr;
        }
        texture = own.get();
        movingLarge_.push_back(std::move(own));
        return &movingPlaces_.emplace_back(place);
    }
    if (!moving_ && !movingFailed_) {
        moving_ = MovingTexture(kMovingSize.x, kMovingSize.y);
        movingFailed_ = !moving_;
    }
    if (!moving_) {
        return nullptr;
    }
    const std::optional<SDL_Rect> place = movingShelves_.Place(side, side);
    if (!place || !PaintInto(*moving_, *place, paint, colour)) {
        return nullptr;
    }
    texture = moving_.get();
    return &movingPlaces_.emplace_back(*place);
}

TexturePtr ShapeAtlas::MovingTexture(int width, int height) {
    TexturePtr texture(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, width, height));
    if (texture) {
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    }
    return texture;
}

bool ShapeAtlas::PaintInto(SDL_Texture& texture, const SDL_Rect& place, const Paint& paint,
                           SDL_Color colour) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(&texture, &place, &pixels, &pitch) != 0) {
        return false;
    }
    // The paint writes every pixel of the place: nothing needs clearing first.
    const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels, place.w, place.h, 32, pitch,
                                                                SDL_PIXELFORMAT_ARGB8888));
    if (surface) {
        paint(*surface, colour);
    }
    SDL_UnlockTexture(&texture);
    return surface != nullptr;
}

bool ShapeAtlas::Make(SDL_Texture& texture, const SDL_Rect& place, const Ink& ink) {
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

float ShapeAtlas::RoundSide(float radius, float thickness) {
    return 2.0f * std::ceil(radius + thickness * 0.5f + kPad);
}

ShapeAtlas::Round ShapeAtlas::RoundShape(const std::string& key, float side, const Paint& paint,
                                         Colour colour) {
    const int pixels = static_cast<int>(side);
    const SDL_Rect* place = Placed(key);
    if (place == nullptr) {
        place = Shape(key, pixels, pixels, [paint](SDL_Surface& surface) {
            paint(surface, SDL_Color{255, 255, 255, 255});
            return true;
        });
    }
    if (place != nullptr) {
        return {place, nullptr};
    }
    // A disc or ring being resized is new on every frame. The software renderer draws one as
    // triangles far slower than it works out its pixels and copies them, so there it goes into
    // the atlas of the frame's moving shapes, in its colour.
    if (!movingShapes_ || !enabled_) {
        return {};
    }
    SDL_Texture* texture = nullptr;
    place = MovingShape(pixels, paint, ToSdl(colour), texture);
    return {place, texture};
}

ShapeAtlas::Round ShapeAtlas::Disc(float r, Colour colour) {
    const float side = RoundSide(r, 0.0f);
    return RoundShape(
        ShapeKey('c', r), side,
        [r, mid = side * 0.5f](SDL_Surface& surface, SDL_Color c) {
            PaintRound(
                surface, mid, {r + 0.5f, 0.0f, r - 0.5f}, [r](float d) { return Coverage(r - d); },
                c);
        },
        colour);
}

ShapeAtlas::Round ShapeAtlas::Ring(float r, float t, Colour colour) {
    const float side = RoundSide(r, t);
    return RoundShape(
        ShapeKey('o', r) + "t" + Quarters(t), side,
        [r, t, mid = side * 0.5f](SDL_Surface& surface, SDL_Color c) {
            // A ring thinner than a pixel is drawn a pixel wide and fainter, as a stroke is.
            const float width = std::max(t, 1.0f);
            const float faint = std::min(t, 1.0f);
            const float half = width * 0.5f + 0.5f;
            PaintRound(
                surface, mid, {r + half, r - half, 0.0f},
                [r, width, faint](float d) {
                    return faint * Coverage(width * 0.5f - std::abs(d - r));
                },
                c);
        },
        colour);
}

std::string ShapeAtlas::PictureKey(Vec2 size, std::string_view name, SDL_Color c) {
    std::string key = ShapeKey('p', size.x);
    key.append("x").append(Quarters(size.y)).append("/").append(name);
    for (const int channel : {c.r, c.g, c.b, c.a}) {
        key.append(",").append(std::to_string(channel));
    }
    return key;
}

ShapeAtlas::Ink ShapeAtlas::Painted(Drawing draw) {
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

}  // namespace snapsum

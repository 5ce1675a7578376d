/*
 * Turns the scene's paint calls into recorded fills, texture copies and triangle lists in window
 * pixels, and puts them on the SDL renderer only when the frame ends. Begin must come first: it
 * sets the letterbox that the paint methods convert with and swaps the two frame records. A paint
 * method asks the atlas for its shape and keeps a quad of it, or falls back to triangles when
 * there is no place for it. End compares the new record with the one before and replays what
 * differs. The software flag steers nearly every choice: rectangle copies and fills for SDL's
 * software renderer, batched atlas triangles otherwise.
 */
#include "platform/sdl/sdl_painter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "draw/text_layout.h"
#include "platform/sdl/sdl_colour.h"

namespace snapsum {

namespace {

constexpr float kTurn = 6.2831853f;
// Also the mark of a plain fill: Quad compares a source's x and y with this patch to tell a
// rectangle without a shape from a piece of the atlas.
constexpr SDL_FRect kWhitePatch = ShapeAtlas::kWhitePatch;

}  // namespace

// Opening the fonts is the one step that can fail here, so it comes before the painter exists. The
// constructor is private, which is why make_unique cannot be used.
std::unique_ptr<SdlPainter> SdlPainter::Create(SDL_Renderer& renderer, const FontFiles& fonts,
                                               std::string& error, bool textures) {
    std::optional<TextCache> texts = TextCache::Open(renderer, fonts, error);
    if (!texts) {
        return nullptr;
    }
    return std::unique_ptr<SdlPainter>(new SdlPainter(renderer, std::move(*texts), textures));
}

SdlPainter::SdlPainter(SDL_Renderer& renderer, TextCache texts, bool textures)
    : texts_(std::move(texts)), shapes_(renderer, textures), replay_(renderer) {
    SDL_RendererInfo info{};
    // When SDL cannot describe the renderer the flag stays false and the painter takes the GPU
    // path.
    software_ = SDL_GetRendererInfo(&renderer, &info) == 0 && info.name != nullptr &&
                std::string_view(info.name) == "software";
    shapes_.UseMovingShapes(software_);
}

SdlPainter::~SdlPainter() = default;

void SdlPainter::Begin(int widthPixels, int heightPixels, Vec2 canvas, Colour backdrop) {
    texts_.BeginFrame();
    // The atlas may grow or start over here, which changes its generation, so this has to run
    // before the frame's first draw is kept.
    shapes_.BeginFrame();
    drawnSinceBegin_ = false;
    backdrop_ = backdrop;
    letterbox_ =
        Letterbox::Fit(static_cast<float>(widthPixels), static_cast<float>(heightPixels), canvas);
    // The last frame's record becomes the one to compare with, and the older one is emptied and
    // filled again.
    std::swap(before_, now_);
    now_.Clear();
    now_.width = widthPixels;
    now_.height = heightPixels;
    const SDL_Color c = ToSdl(backdrop);
    // The clear is opaque whatever the backdrop's alpha, so FillPlain compares only red, green and
    // blue with it.
    now_.backdrop = {c.r, c.g, c.b, 255};
}

bool SdlPainter::End() {
    // The software renderer draws into the window's surface, which keeps its pixels. With GL a
    // texture kept between frames costs more to copy to the window than a whole frame does.
    const Redraw redraw = PlanRedraw(before_, now_, whole_, software_);
    // Kept even when nothing changed, so that lastRedrawn and lastRedrawnPixels describe this End
    // and not an earlier one.
    redrawn_ = redraw.bounds;
    redrawnPixels_ = redraw.pixels;
    // Cleared only after the plan has read it: one Invalidate buys one whole frame.
    whole_ = false;
    const bool changed = !redraw.areas.empty();
    if (software_ && changed) {
        replay_.FindSolids(now_);
    }
    const ReplayPath path{software_, CanvasPixels(), shapes_.texture(), shapes_.WhiteCentre()};
    // A null area replays the whole record. Otherwise the same record is replayed once for each
    // changed area, so drawing must leave it intact.
    if (redraw.all) {
        replay_.Draw(now_, nullptr, path);
    } else {
        for (const SDL_Rect& area : redraw.areas) {
            replay_.Draw(now_, &area, path);
        }
    }
    // The recorded draws hold plain pointers to textures the caches own, so old texts may be let
    // go only once the replay is over.
    texts_.EndFrame();
    shapes_.EndFrame();
    return changed;
}

// Both records go too, because their draws point at textures that no longer exist. With nothing to
// compare against, the next frame has to be drawn whole.
void SdlPainter::ForgetTextures() {
    texts_.Forget();
    shapes_.Forget();
    now_.Clear();
    before_.Clear();
    whole_ = true;
}

// Rounded outwards, so a partly covered edge pixel belongs to the canvas: from 10.4 to 50.2 gives
// left 10 and width 51 - 10 = 41.
SDL_Rect SdlPainter::CanvasPixels() const {
    const Rect canvas = letterbox_.CanvasInPixels();
    const int left = static_cast<int>(std::floor(canvas.min.x));
    const int top = static_cast<int>(std::floor(canvas.min.y));
    return {left, top, static_cast<int>(std::ceil(canvas.max().x)) - left,
            static_cast<int>(std::ceil(canvas.max().y)) - top};
}

void SdlPainter::KeepGeometry(SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
                              std::span<const int> indices) {
    // The only texture passed here is the atlas, so its generation tells whether equal vertices
    // also mean equal pixels from one frame to the next. Untextured triangles use 0.
    const std::uint64_t pixels = texture == nullptr ? 0 : shapes_.generation();
    // The flag follows the record's answer: triangles it did not keep do not count as something
    // drawn over the backdrop.
    if (now_.KeepGeometry(texture, pixels, vertices, indices)) {
        drawnSinceBegin_ = true;
    }
}

void SdlPainter::KeepFill(SDL_FRect target, SDL_Color colour) {
    drawnSinceBegin_ = true;
    now_.KeepFill(target, colour);
}

// `pixels` stands for the texture's content: the same pointer with another number is a different
// draw, so a texture painted again is not taken for an unchanged one.
void SdlPainter::KeepCopy(SDL_Texture* texture, std::uint64_t pixels, const SDL_Rect* source,
                          SDL_FRect target, SDL_Color tint) {
    drawnSinceBegin_ = true;
    SDL_Rect from{};
    if (source != nullptr) {
        from = *source;
    } else {
        // The whole texture is meant; its size is looked up so that the record holds a real
        // rectangle.
        SDL_QueryTexture(texture, nullptr, nullptr, &from.w, &from.h);
    }
    now_.KeepCopy(texture, pixels, from, target, tint);
}

void SdlPainter::PaintTriangles(const Mesh& mesh) {
    // With the atlas, triangles sample its white patch and join the batch of quads; SDL's
    // software renderer takes one colour for a textured triangle, so there they go alone.
    const bool atlas = !software_ && shapes_.Ready();
    // Every vertex samples this one point, so the texture adds plain white and the vertex colours
    // come out as they are. Without a texture the coordinates are not used.
    const SDL_FPoint white = atlas ? shapes_.WhiteCentre() : SDL_FPoint{};
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(mesh.vertices.size());
    for (const MeshVertex& v : mesh.vertices) {
        const Vec2 p = letterbox_.ToPixels(v.position);
        vertices.push_back({{p.x, p.y}, ToSdl(v.colour), white});
    }
    const std::vector<int> indices(mesh.indices.begin(), mesh.indices.end());
    KeepGeometry(atlas ? shapes_.texture() : nullptr, vertices, indices);
}

void SdlPainter::PaintText(std::string_view text, Rect box, float fontSize, Colour colour,
                           TextAlign align, bool bold) {
    const float exact = fontSize * letterbox_.scale;
    const int pixels = static_cast<int>(std::lround(exact));
    SDL_Color tint = ToSdl(colour);
    // A size that rounds to 0 pixels, one above the cache's largest and a fully transparent colour
    // all draw nothing, and never reach the cache.
    if (pixels < 1 || pixels > TextCache::kLargest || tint.a == 0) {
        return;
    }
    // With the software renderer an opaque text is rasterised in its colour, which SDL copies
    // far faster than a white one tinted; otherwise text is white and tinted (with GL a tint
    // costs nothing, and a new texture much).
    const bool opaque = software_ && tint.a == 255;
    const SDL_Color ink = opaque ? tint : SDL_Color{255, 255, 255, 255};
    // The colour is in the pixels already; tinting with it again would multiply it in twice.
    if (opaque) {
        tint = {255, 255, 255, 255};
    }
    // The size it rests at, once the animation scaling it (if any) is over.
    const float scale = transform().scale;
    // fontSize already includes the transform's scale, so dividing takes it out: 30 units at scale
    // 1.5 with a letterbox scale of 2 are 60 pixels now and 30 / 1.5 * 2 = 40 at rest. A scale of
    // zero cannot be divided by, so the present size stands in.
    const int rest =
        scale > 0.0f ? static_cast<int>(std::lround(fontSize / scale * letterbox_.scale)) : pixels;
    const TextCache::Block block = texts_.Lines(text, {exact, pixels, rest}, bold, ink);
    if (!block.lines.empty()) {
        KeepText(block, box, align, tint);
    }
}

void SdlPainter::KeepText(const TextCache::Block& block, Rect box, TextAlign align,
                          SDL_Color tint) {
    // Filled in the order of the block's lines: the index LayOutText hands back is used to find
    // the line's texture.
    measured_.clear();
    for (const TextCache::Line& l : block.lines) {
        measured_.push_back(
            {static_cast<float>(l.text->width), static_cast<float>(l.text->height), l.factor});
    }
    const Rect pixels{letterbox_.ToPixels(box.min), box.size * letterbox_.scale};
    LayOutText(measured_, pixels, align, WholePixels::lineAtItsSize,
               [&](std::size_t i, const PlacedLine& p) {
                   const CachedText& text = *block.lines[i].text;
                   KeepCopy(text.texture.get(), text.serial, nullptr,
                            {p.at.x, p.at.y, p.size.x, p.size.y}, tint);
               });
}

void SdlPainter::Quad(SDL_FRect target, SDL_FRect source, Colour tint, SDL_Texture* moving) {
    // Callers pass pieces that can be empty: a 40 x 20 box with corners of radius 10 has a middle
    // strip of height 20 - 2 * 10 = 0.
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
            KeepCopy(moving, shapes_.movingGeneration(), &from, target,
                     SDL_Color{255, 255, 255, 255});
        } else if (source.x == kWhitePatch.x && source.y == kWhitePatch.y) {
            KeepFill(target, c);
        } else {
            KeepCopy(shapes_.texture(), shapes_.generation(), &from, target, c);
        }
        return;
    }
    // Only an opaque fill leaves here; a translucent one goes on as a quad sampling the white
    // patch, blended in its colour.
    if (source.x == kWhitePatch.x && source.y == kWhitePatch.y && c.a == 255) {
        // May be drawn first, without the atlas (FrameReplay).
        KeepFill(target, c);
        return;
    }
    // Texture coordinates are fractions of the atlas's present size. They hold until End because
    // the atlas grows only in BeginFrame. In an atlas 512 pixels wide, x = 64 becomes 0.125.
    const auto width = static_cast<float>(shapes_.atlasSize().x);
    const auto height = static_cast<float>(shapes_.atlasSize().y);
    const float u0 = source.x / width;
    const float v0 = source.y / height;
    const float u1 = (source.x + source.w) / width;
    const float v1 = (source.y + source.h) / height;
    const float x1 = target.x + target.w;
    const float y1 = target.y + target.h;
    const SDL_Vertex corners[] = {{{target.x, target.y}, c, {u0, v0}},
                                  {{x1, target.y}, c, {u1, v0}},
                                  {{x1, y1}, c, {u1, v1}},
                                  {{target.x, y1}, c, {u0, v1}}};
    // Two triangles sharing the diagonal from the top left corner to the bottom right.
    constexpr int kQuad[] = {0, 1, 2, 0, 2, 3};
    KeepGeometry(shapes_.texture(), corners, kQuad);
}

void SdlPainter::FillPlain(Rect pixels, Colour colour) {
    const Rect canvas = letterbox_.CanvasInPixels();
    // An opaque backdrop over the whole canvas, before anything else, is the clear already done.
    const SDL_Color c = ToSdl(colour);
    const SDL_Color b = ToSdl(backdrop_);
    // The half pixel allows for rounding in the letterbox: a fill starting at 10.5 still covers a
    // canvas starting at 10. The fill must be the first draw, or skipping it would leave earlier
    // draws showing.
    if (!drawnSinceBegin_ && c.a == 255 && c.r == b.r && c.g == b.g && c.b == b.b &&
        pixels.min.x <= canvas.min.x + 0.5f && pixels.min.y <= canvas.min.y + 0.5f &&
        pixels.max().x >= canvas.max().x - 0.5f && pixels.max().y >= canvas.max().y - 0.5f) {
        // Set although nothing is kept, so only the first such fill is skipped.
        drawnSinceBegin_ = true;
        return;
    }
    // The edges are rounded, not the size, so that rectangles sharing an edge meet on the same
    // pixel: 10.4 to 20.6 becomes 10 to 21, 11 wide, where the size 10.2 alone would give 10.
    const float x0 = std::round(pixels.min.x);
    const float y0 = std::round(pixels.min.y);
    Quad({x0, y0, std::round(pixels.max().x) - x0, std::round(pixels.max().y) - y0}, kWhitePatch,
         colour);
}

void SdlPainter::PaintRoundedRect(Rect rect, float radius, Colour colour) {
    // Ready also makes the atlas texture when it is first wanted, so what follows can count on the
    // white patch being there.
    if (!shapes_.Ready()) {
        MeshPainter::PaintRoundedRect(rect, radius, colour);
        return;
    }
    const Rect pixels{letterbox_.ToPixels(rect.min), rect.size * letterbox_.scale};
    // On whole pixels, so the straight edges are sharp and the pieces meet without a seam.
    const float x0 = std::round(pixels.min.x);
    const float y0 = std::round(pixels.min.y);
    const float x1 = std::round(pixels.max().x);
    const float y1 = std::round(pixels.max().y);
    // At most half the shorter side, rounded down, so that no strip below gets a negative size: a
    // box of 41 x 21 pixels allows a radius of 10.
    const float r =
        std::min(std::round(radius * letterbox_.scale), std::floor(std::min(x1 - x0, y1 - y0) / 2));
    if (r < 1.0f) {
        FillPlain(pixels, colour);
        return;
    }
    // The corners are the quarters of a disc of the corner's radius; the rest, three plain quads.
    const Round disc = shapes_.Disc(r, colour);
    if (disc.place != nullptr) {
        CornerQuads(x0, y0, x1, y1, r, disc, ShapeAtlas::RoundSide(r, 0.0f) * 0.5f, colour);
    } else {
        CornerFans(x0, y0, x1, y1, r, colour);
    }
    // The three strips and four corners cover the box without overlapping, or a translucent colour
    // would be blended twice. For 100 x 40 with radius 8 they are 84 x 8, 100 x 24 and 84 x 8.
    Quad({x0 + r, y0, x1 - x0 - 2 * r, r}, kWhitePatch, colour);
    Quad({x0, y0 + r, x1 - x0, y1 - y0 - 2 * r}, kWhitePatch, colour);
    Quad({x0 + r, y1 - r, x1 - x0 - 2 * r, r}, kWhitePatch, colour);
}

void SdlPainter::CornerQuads(float x0, float y0, float x1, float y1, float r, const Round& shape,
                             float mid, Colour tint) {
    // The shape's side is twice a whole number, so `mid` is whole, and so is r from both callers.
    // The quarters therefore fall on whole pixels, and Quad's casts to int lose nothing.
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
    const SDL_FPoint white = atlas ? shapes_.WhiteCentre() : SDL_FPoint{};
    const SDL_Color solid = ToSdl(tint);
    // The same colour with no alpha, so the rim fades out without shifting towards black.
    const SDL_Color clear{solid.r, solid.g, solid.b, 0};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // Each corner has a centre and two rim vertices at each of segments + 1 steps, and three
    // triangles a segment: 4 segments make 4 * 11 = 44 vertices and 4 * 36 = 144 indices.
    vertices.reserve(static_cast<std::size_t>(4 * (2 * segments + 3)));
    indices.reserve(static_cast<std::size_t>(4 * 9 * segments));
    // Clockwise from the top right, matching the start angles below: with y pointing down, minus a
    // quarter turn points up, and each corner starts a quarter turn further on.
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
            // Solid half a pixel inside the radius and clear half a pixel outside, which puts half
            // coverage on the arc itself.
            vertices.push_back({{c.x + dx * (r - 0.5f), c.y + dy * (r - 0.5f)}, solid, white});
            vertices.push_back({{c.x + dx * (r + 0.5f), c.y + dy * (r + 0.5f)}, clear, white});
            if (i > 0) {
                // The rim's vertices of the step before and of this one, inner then outer.
                const int was = centre + 2 * i - 1;
                const int is = was + 2;
                // One triangle from the centre to the solid rim, then two for the soft strip
                // between the inner and outer rim.
                indices.insert(indices.end(),
                               {centre, was, is, was, was + 1, is + 1, was, is + 1, is});
            }
        }
    }
    KeepGeometry(atlas ? shapes_.texture() : nullptr, vertices, indices);
}

void SdlPainter::PaintRoundedRectOutline(Rect rect, float radius, float thickness, Colour colour) {
    const float scale = letterbox_.scale;
    // At least one whole pixel, so that a thin outline stays visible and its straight sides are
    // sharp.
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
    // The ring fits only when the corner is at least as deep as the stroke and two corners fit
    // along the shorter side; otherwise `ring` stays empty and the outline is drawn the general
    // way.
    if (shapes_.enabled() && outer >= t && 2.0f * outer <= std::min(x1 - x0, y1 - y0)) {
        // Ring takes the radius to the middle of the stroke: an outer radius of 10 with t = 2 asks
        // for 9, covering 8 to 10.
        ring = shapes_.Ring(outer - t * 0.5f, t, colour);
    }
    if (ring.place == nullptr) {
        Painter::PaintRoundedRectOutline(rect, radius, thickness, colour);
        return;
    }
    const float r = outer;
    CornerQuads(x0, y0, x1, y1, r, ring, ShapeAtlas::RoundSide(outer - t * 0.5f, t) * 0.5f, colour);
    // The sides run only between the corners, so no pixel is blended twice.
    Quad({x0 + r, y0, x1 - x0 - 2 * r, t}, kWhitePatch, colour);
    Quad({x0 + r, y1 - t, x1 - x0 - 2 * r, t}, kWhitePatch, colour);
    Quad({x0, y0 + r, t, y1 - y0 - 2 * r}, kWhitePatch, colour);
    Quad({x1 - t, y0 + r, t, y1 - y0 - 2 * r}, kWhitePatch, colour);
}

void SdlPainter::PaintCircle(Vec2 centre, float radius, Colour colour) {
    const float r = radius * letterbox_.scale;
    const Round disc = shapes_.Disc(r, colour);
    const float side = ShapeAtlas::RoundSide(r, 0.0f);
    const float mid = side * 0.5f;
    if (disc.place == nullptr) {
        MeshPainter::PaintCircle(centre, radius, colour);
        return;
    }
    const Vec2 at = letterbox_.ToPixels(centre);
    // The place is copied pixel for pixel, so the position is rounded; a fraction would put the
    // atlas's pixels between the window's.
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
    // The small allowance takes in a full turn that float arithmetic left slightly short. A whole
    // ring has no ends, so `cap` matters only to the triangles.
    if (toAngle - fromAngle >= kTurn - 1e-4f) {
        ring = shapes_.Ring(r, t, colour);
    }
    if (ring.place == nullptr) {
        MeshPainter::PaintArc(centre, radius, fromAngle, toAngle, thickness, colour, cap);
        return;
    }
    const float side = ShapeAtlas::RoundSide(r, t);
    const float mid = side * 0.5f;
    const Vec2 at = letterbox_.ToPixels(centre);
    Quad({std::round(at.x - mid), std::round(at.y - mid), side, side},
         {static_cast<float>(ring.place->x), static_cast<float>(ring.place->y), side, side}, colour,
         ring.texture);
}

// Unlike the Paint methods, this gets its box in current units, so it applies the transform itself
// before converting to pixels.
bool SdlPainter::DrawPicture(const PictureLibrary& pictures, std::string_view name, Rect box,
                             Colour colour) {
    const float scale = transform().scale * letterbox_.scale;
    const Rect canvas = transform().Apply(box);
    const Rect pixels{letterbox_.ToPixels(canvas.min), canvas.size * letterbox_.scale};
    // The key holds size, name and colour but not the position, so equal pictures in different
    // spots share one place.
    const std::string key = ShapeAtlas::PictureKey(pixels.size, name, ToSdl(colour));
    const int w = static_cast<int>(std::ceil(pixels.size.x + 2.0f * ShapeAtlas::kPad));
    const int h = static_cast<int>(std::ceil(pixels.size.y + 2.0f * ShapeAtlas::kPad));
    const Vec2 half{static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f};
    const SDL_Rect* place = shapes_.Placed(key);
    if (place == nullptr && scale > 0.0f) {
        // The ink keeps what it draws from: the atlas draws it again when it grows.
        const Similarity onPlace{scale, half - pixels.size * 0.5f - box.min * scale};
        place = shapes_.Shape(key, w, h,
                              ShapeAtlas::Painted([pictures, name = std::string(name), box, colour,
                                                   onPlace](Painter& p) {
                                  // The box's own units, mapped onto the shape's place.
                                  const PaintScope scope(p, onPlace);
                                  pictures(name, p, box, colour);
                              }));
    }
    if (place == nullptr) {
        // No place yet, as on the first frame a size is wanted: the picture is drawn straight
        // through this painter, in the original box since the transform still applies.
        return pictures(name, *this, box, colour);
    }
    const Vec2 at = pixels.centre();
    // The place already holds the picture's colours, so the tint is white and carries only the
    // painter's current alpha. That alpha is not in the key, so a fade reuses one place.
    Quad({std::round(at.x - half.x), std::round(at.y - half.y), static_cast<float>(w),
          static_cast<float>(h)},
         {static_cast<float>(place->x), static_cast<float>(place->y), static_cast<float>(w),
          static_cast<float>(h)},
         Colour{1.0f, 1.0f, 1.0f, alpha()});
    return true;
}

PictureLibrary SdlPainter::FromAtlas(PictureLibrary pictures) {
    // An empty library stays empty, so a caller can still test whether there are pictures at all.
    if (!pictures) {
        return {};
    }
    // The function keeps a plain pointer to this painter and must not outlive it. It draws here
    // whichever painter it is handed.
    return [this, pictures = std::move(pictures)](std::string_view name, Painter&, Rect box,
                                                  Colour colour) {
        return DrawPicture(pictures, name, box, colour);
    };
}

}  // namespace snapsum

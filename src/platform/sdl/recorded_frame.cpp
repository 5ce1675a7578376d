#include "platform/sdl/recorded_frame.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace snapsum {

namespace {

// The changed draws of two frames are matched one by one up to this many pairs to compare, and
// the pixels they touch drawn again in at most kMostAreas rectangles.
constexpr std::size_t kMatchedDraws = 160 * 160;
constexpr std::size_t kMostAreas = 6;
// Two rectangles are drawn as one when that draws at most this many more pixels.
constexpr long long kMergeWaste = 64 * 64;
// The backdrop of a redrawn area is filled in at most this many rectangles around the opaque
// fills over it.
constexpr std::size_t kMostBackdropPieces = 64;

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

// A draw's key: each value mixed in as a whole word (a multiply and a shift), enough to tell
// draws apart nearly always; SameDraw compares in full when keys are equal.
class Key {
public:
    void Add(std::uint64_t value) {
        hash_ = (hash_ ^ value) * 0x9e3779b97f4a7c15ULL;
        hash_ ^= hash_ >> 32;
    }
    // Floats that compare equal have one key: -0 is 0.
    void Add(float value) {
        Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value == 0.0f ? 0.0f : value)));
    }
    void Add(int value) { Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value))); }
    void Add(const SDL_Color& c) {
        Add(static_cast<std::uint64_t>(c.r) | static_cast<std::uint64_t>(c.g) << 8 |
            static_cast<std::uint64_t>(c.b) << 16 | static_cast<std::uint64_t>(c.a) << 24);
    }
    void Add(const SDL_Vertex& v) {
        Add(v.position.x);
        Add(v.position.y);
        Add(v.color);
        Add(v.tex_coord.x);
        Add(v.tex_coord.y);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// The key of what SameDraw compares of a draw, but its vertices and indices.
Key DrawKey(const RecordedDraw& d) {
    Key key;
    key.Add(static_cast<std::uint64_t>(d.kind));
    key.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(d.texture)));
    key.Add(d.pixels);
    key.Add(d.colour);
    for (const float v : {d.target.x, d.target.y, d.target.w, d.target.h}) {
        key.Add(v);
    }
    for (const int v : {d.source.x, d.source.y, d.source.w, d.source.h}) {
        key.Add(v);
    }
    key.Add(static_cast<std::uint64_t>(d.vertexCount));
    key.Add(static_cast<std::uint64_t>(d.indexCount));
    return key;
}

// A fill's or copy's exact pixels, and its key.
void Finish(RecordedDraw& d) {
    const std::optional<SDL_Rect> exact = OnWholePixels(d.target);
    d.onWholePixels = exact.has_value();
    d.exact = exact.value_or(SDL_Rect{});
    d.key = DrawKey(d).value();
}

// An area with no pixels.
constexpr auto kEmpty = [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; };

// The draws between the ends that two frames share: from `head` on, this many of each frame's.
struct Middle {
    std::size_t head = 0;
    std::size_t before = 0;
    std::size_t now = 0;
};

Middle Unshared(const RecordedFrame& before, const RecordedFrame& now) {
    const std::vector<RecordedDraw>& was = before.draws;
    const std::vector<RecordedDraw>& is = now.draws;
    std::size_t head = 0;
    while (head < was.size() && head < is.size() && SameDraw(before, was[head], now, is[head])) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < was.size() - head && tail < is.size() - head &&
           SameDraw(before, was[was.size() - 1 - tail], now, is[is.size() - 1 - tail])) {
        ++tail;
    }
    return {head, was.size() - head - tail, is.size() - head - tail};
}

// The bounds of the middle's draws that are not in the longest common subsequence of the two
// frames' middles.
std::vector<SDL_Rect> Unmatched(const RecordedFrame& before, const RecordedFrame& now,
                                const Middle& middle) {
    const std::vector<RecordedDraw>& was = before.draws;
    const std::vector<RecordedDraw>& is = now.draws;
    const std::size_t head = middle.head;
    const std::size_t n = middle.before;
    const std::size_t m = middle.now;
    // lengths[i][j]: the longest common subsequence of was[head + i..] and is[head + j..].
    std::vector<std::uint16_t> lengths((n + 1) * (m + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& {
        return lengths[i * (m + 1) + j];
    };
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            at(i, j) = SameDraw(before, was[head + i], now, is[head + j])
                           ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                           : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    std::vector<SDL_Rect> areas;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && SameDraw(before, was[head + i], now, is[head + j])) {
            ++i;
            ++j;
        } else if (j == m || (i < n && at(i + 1, j) >= at(i, j + 1))) {
            areas.push_back(was[head + i++].bounds);
        } else {
            areas.push_back(is[head + j++].bounds);
        }
    }
    return areas;
}

// The bounds of all the middle's draws, as one rectangle: too many to match one by one.
std::vector<SDL_Rect> Spanned(const RecordedFrame& before, const RecordedFrame& now,
                              const Middle& middle) {
    SDL_Rect all{};
    for (std::size_t i = middle.head; i < middle.head + middle.before; ++i) {
        all = Unite(all, before.draws[i].bounds);
    }
    for (std::size_t i = middle.head; i < middle.head + middle.now; ++i) {
        all = Unite(all, now.draws[i].bounds);
    }
    return {all};
}

// A scaled copy cut by the clip samples its texture otherwise: an area that cuts one grows to
// take it whole.
void WidenOverScaledCopies(std::vector<SDL_Rect>& areas, const std::vector<RecordedDraw>& draws) {
    // The scaled copies are few (text an animation scales): found once, not for every area.
    std::vector<SDL_Rect> scaled;
    for (const RecordedDraw& draw : draws) {
        if (draw.kind == RecordedDraw::Kind::copy &&
            (draw.target.w != static_cast<float>(draw.source.w) ||
             draw.target.h != static_cast<float>(draw.source.h))) {
            scaled.push_back(draw.bounds);
        }
    }
    if (scaled.empty()) {
        return;
    }
    for (SDL_Rect& area : areas) {
        for (bool grew = true; grew;) {
            grew = false;
            for (const SDL_Rect& bounds : scaled) {
                const SDL_Rect both = Unite(area, bounds);
                if (SDL_HasIntersection(&area, &bounds) && !SDL_RectEquals(&both, &area)) {
                    area = both;
                    grew = true;
                }
            }
        }
    }
}

}  // namespace

bool RecordedFrame::KeepGeometry(SDL_Texture* texture, std::uint64_t pixels,
                                 std::span<const SDL_Vertex> kept, std::span<const int> order) {
    if (kept.empty() || order.empty()) {
        return false;
    }
    RecordedDraw draw;
    draw.kind = RecordedDraw::Kind::geometry;
    draw.texture = texture;
    draw.pixels = pixels;
    draw.firstVertex = vertices.size();
    draw.vertexCount = kept.size();
    draw.firstIndex = indices.size();
    draw.indexCount = order.size();
    float x0 = kept[0].position.x;
    float y0 = kept[0].position.y;
    float x1 = x0;
    float y1 = y0;
    for (const SDL_Vertex& v : kept) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    draw.bounds = Around(x0, y0, x1, y1);
    vertices.insert(vertices.end(), kept.begin(), kept.end());
    indices.insert(indices.end(), order.begin(), order.end());
    Key key = DrawKey(draw);
    for (const SDL_Vertex& v : kept) {
        key.Add(v);
    }
    for (const int i : order) {
        key.Add(i);
    }
    draw.key = key.value();
    draws.push_back(draw);
    return true;
}

void RecordedFrame::KeepFill(SDL_FRect target, SDL_Color colour) {
    RecordedDraw draw;
    draw.kind = RecordedDraw::Kind::fill;
    draw.colour = colour;
    draw.target = target;
    draw.bounds = Around(target.x, target.y, target.x + target.w, target.y + target.h);
    Finish(draw);
    draws.push_back(draw);
}

void RecordedFrame::KeepCopy(SDL_Texture* texture, std::uint64_t pixels, const SDL_Rect& source,
                             SDL_FRect target, SDL_Color tint) {
    RecordedDraw draw;
    draw.kind = RecordedDraw::Kind::copy;
    draw.texture = texture;
    draw.pixels = pixels;
    draw.colour = tint;
    draw.target = target;
    draw.source = source;
    draw.bounds = Around(target.x, target.y, target.x + target.w, target.y + target.h);
    Finish(draw);
    draws.push_back(draw);
}

bool SameDraw(const RecordedFrame& a, const RecordedDraw& x, const RecordedFrame& b,
              const RecordedDraw& y) {
    if (x.key != y.key || x.kind != y.kind || x.texture != y.texture || x.pixels != y.pixels ||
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

bool Differs(const RecordedFrame& before, const RecordedFrame& now) {
    if (before.draws.size() != now.draws.size()) {
        return true;
    }
    for (std::size_t i = 0; i < now.draws.size(); ++i) {
        if (!SameDraw(before, before.draws[i], now, now.draws[i])) {
            return true;
        }
    }
    return false;
}

std::vector<SDL_Rect> Changed(const RecordedFrame& before, const RecordedFrame& now) {
    // A pixel looks as before when the draws that touch it are the same, in the same order, in
    // both frames. So the draws both frames share in order (the longest common subsequence of
    // the two lists) change nothing; the pixels that may change are those the others touch.
    const Middle middle = Unshared(before, now);
    std::vector<SDL_Rect> areas = middle.before * middle.now <= kMatchedDraws
                                      ? Unmatched(before, now, middle)
                                      : Spanned(before, now, middle);
    std::erase_if(areas, kEmpty);
    WidenOverScaledCopies(areas, now.draws);
    MergeAreas(areas);
    return areas;
}

void MergeAreas(std::vector<SDL_Rect>& areas) {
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

Redraw PlanRedraw(const RecordedFrame& before, const RecordedFrame& now, bool whole,
                  bool persistent) {
    const SDL_Rect output{0, 0, now.width, now.height};
    const bool sameOutput = now.width == before.width && now.height == before.height &&
                            Same(now.backdrop, before.backdrop);
    Redraw redraw;
    std::vector<SDL_Rect>& areas = redraw.areas;
    if (whole || !sameOutput || (!persistent && Differs(before, now))) {
        areas.push_back(output);
    } else if (persistent) {
        areas = Changed(before, now);
    }
    long long pixels = 0;
    SDL_Rect bounds{};
    for (SDL_Rect& area : areas) {
        SDL_Rect shown{};
        if (!SDL_IntersectRect(&area, &output, &shown)) {
            shown = {};
        }
        area = shown;
        pixels += static_cast<long long>(shown.w) * shown.h;
        bounds = Unite(bounds, shown);
    }
    std::erase_if(areas, kEmpty);
    // Most of the output changed: drawing it all costs no more than picking what to draw. An
    // output of no pixels is not drawn at all.
    redraw.all = !areas.empty() &&
                 (whole || !sameOutput || !persistent || 4 * pixels >= 3LL * output.w * output.h);
    redraw.bounds = redraw.all ? output : bounds;
    redraw.pixels = redraw.all ? static_cast<long long>(output.w) * output.h : pixels;
    return redraw;
}

std::optional<SDL_Rect> OnWholePixels(const SDL_FRect& t) {
    if (!Whole(t.x) || !Whole(t.y) || !Whole(t.w) || !Whole(t.h)) {
        return std::nullopt;
    }
    return SDL_Rect{static_cast<int>(t.x), static_cast<int>(t.y), static_cast<int>(t.w),
                    static_cast<int>(t.h)};
}

bool OpaqueOnWholePixels(const RecordedDraw& d) {
    return d.kind == RecordedDraw::Kind::fill && d.colour.a == 255 && d.onWholePixels;
}

std::size_t LastFillCovering(const RecordedFrame& frame, const SDL_Rect& clip) {
    for (std::size_t i = frame.draws.size(); i-- > 0;) {
        const RecordedDraw& d = frame.draws[i];
        const SDL_FRect& t = d.target;
        if (OpaqueOnWholePixels(d) && t.x <= static_cast<float>(clip.x) &&
            t.y <= static_cast<float>(clip.y) && t.x + t.w >= static_cast<float>(clip.x + clip.w) &&
            t.y + t.h >= static_cast<float>(clip.y + clip.h)) {
            return i;
        }
    }
    return 0;
}

void FindSolidFills(const RecordedFrame& frame, std::vector<SDL_Color>& solids) {
    // The pixels a draw may touch.
    const auto touched = [](const RecordedDraw& d) {
        return d.kind != RecordedDraw::Kind::geometry && d.onWholePixels ? d.exact : d.bounds;
    };
    solids.assign(frame.draws.size(), SDL_Color{0, 0, 0, 0});
    const SDL_Color b = frame.backdrop;
    for (std::size_t i = 0; i < frame.draws.size(); ++i) {
        const RecordedDraw& d = frame.draws[i];
        const SDL_Rect* const fill = d.onWholePixels ? &d.exact : nullptr;
        // Only a fill on whole pixels is known to cover them.
        if (d.kind != RecordedDraw::Kind::fill || fill == nullptr) {
            continue;
        }
        if (d.colour.a == 255) {
            solids[i] = d.colour;
            continue;
        }
        // A translucent fill over nothing but the backdrop (a card fading in) is the colour the
        // two blend to, which SDL fills several times faster than it blends. The blend is SDL's
        // own for 8-bit channels: the colour weighted by its alpha, the backdrop by the rest.
        const bool alone =
            std::none_of(frame.draws.begin(), frame.draws.begin() + static_cast<std::ptrdiff_t>(i),
                         [&](const RecordedDraw& e) {
                             const SDL_Rect under = touched(e);
                             return SDL_HasIntersection(&under, fill) == SDL_TRUE;
                         });
        if (alone && d.colour.a > 0) {
            const unsigned a = d.colour.a;
            const auto mix = [a](unsigned over, unsigned under) {
                return static_cast<Uint8>((255 - a) * under / 255 + over * a / 255);
            };
            solids[i] = {mix(d.colour.r, b.r), mix(d.colour.g, b.g), mix(d.colour.b, b.b), 255};
        }
    }
}

std::vector<SDL_Rect> Uncovered(const RecordedFrame& frame, const std::vector<SDL_Color>& solids,
                                const SDL_Rect& area, const SDL_Rect& clip) {
    std::vector<SDL_Rect> left{area};
    std::vector<SDL_Rect> next;
    for (std::size_t i = 0; i < frame.draws.size(); ++i) {
        const RecordedDraw& d = frame.draws[i];
        SDL_Rect cover{};
        if (solids[i].a != 255 || !d.onWholePixels || !SDL_IntersectRect(&d.exact, &clip, &cover)) {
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
        std::erase_if(next, kEmpty);
        if (next.size() > kMostBackdropPieces) {
            // Fills cost more than working out less to fill.
            break;
        }
        left.swap(next);
    }
    return left;
}

}  // namespace snapsum

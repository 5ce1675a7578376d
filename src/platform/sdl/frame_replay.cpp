#include "platform/sdl/frame_replay.h"

#include <algorithm>

namespace snapsum {

namespace {

// Draws before an opaque fill that are checked for overlapping it, at most.
constexpr std::size_t kMostUnderOpaque = 256;

}  // namespace

void FrameReplay::Draw(const RecordedFrame& frame, const SDL_Rect* area, const ReplayPath& path) {
    SDL_Rect clip = path.canvas;
    const SDL_Color b = frame.backdrop;
    SDL_RenderSetClipRect(&renderer_, nullptr);
    SDL_SetRenderDrawColor(&renderer_, b.r, b.g, b.b, 255);
    if (area != nullptr && !SDL_IntersectRect(area, &path.canvas, &clip)) {
        return;
    }
    // What an opaque fill over the whole of the clip covers is not drawn: often a card under all
    // that changed, or a background painted over the clear.
    const std::size_t first = LastFillCovering(frame, clip);
    Backdrop(frame, area, clip, first, path.software);
    SDL_RenderSetClipRect(&renderer_, &clip);
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
    const std::vector<bool> drawnFirst =
        path.software ? std::vector<bool>() : OpaqueFirst(frame, first);
    for (std::size_t i = first; i < frame.draws.size(); ++i) {
        const RecordedDraw& draw = frame.draws[i];
        if (area != nullptr && !SDL_HasIntersection(&draw.bounds, &clip)) {
            continue;
        }
        if (!path.software && draw.kind == RecordedDraw::Kind::fill) {
            // Not drawn first: in the batch, a quad of the atlas's white patch.
            if (!drawnFirst[i]) {
                UseTexture(path.atlas);
                PlainQuad(draw.target, draw.colour, path.white);
            }
        } else if (draw.kind == RecordedDraw::Kind::geometry) {
            Batch(frame, draw);
        } else {
            // A fill the software renderer can fill solid, in the colour it blends to.
            const bool solid =
                path.software && draw.kind == RecordedDraw::Kind::fill && solids_[i].a == 255;
            FillOrCopy(draw, solid ? solids_[i] : draw.colour);
        }
    }
    Flush();
    batchTexture_ = nullptr;
}

void FrameReplay::Backdrop(const RecordedFrame& frame, const SDL_Rect* area, const SDL_Rect& clip,
                           std::size_t first, bool software) {
    if (area == nullptr && !software) {
        SDL_RenderClear(&renderer_);
    } else if (first == 0) {
        // SDL's software renderer pays for every pixel it fills, so the backdrop goes only where
        // no opaque fill will cover it (a card's middle, a button's). A clear would ignore the
        // clip.
        const SDL_Rect output{0, 0, frame.width, frame.height};
        SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_NONE);
        for (const SDL_Rect& bare :
             Uncovered(frame, solids_, area == nullptr ? output : clip, clip)) {
            SDL_RenderFillRect(&renderer_, &bare);
        }
    }
}

std::vector<bool> FrameReplay::OpaqueFirst(const RecordedFrame& frame, std::size_t first) {
    // The pixels whose centres a draw's quads and triangles cover, for a GPU: its bounds without
    // the pixel of room around them.
    const auto Covered = [](const RecordedDraw& d) {
        return SDL_Rect{d.bounds.x + 1, d.bounds.y + 1, d.bounds.w - 2, d.bounds.h - 2};
    };
    // An opaque fill that nothing drawn before it in the frame overlaps can go first. Those are
    // drawn together, untextured and without blending: a GPU, and far more llvmpipe, shades such
    // pixels for much less than blended pixels of a texture.
    std::vector<bool> early(frame.draws.size(), false);
    std::vector<SDL_Rect> under;
    for (std::size_t i = first; i < frame.draws.size() && under.size() <= kMostUnderOpaque; ++i) {
        const RecordedDraw& d = frame.draws[i];
        const SDL_Rect mine = Covered(d);
        const bool alone = std::none_of(under.begin(), under.end(), [&](const SDL_Rect& r) {
            return SDL_HasIntersection(&r, &mine) == SDL_TRUE;
        });
        if (d.kind == RecordedDraw::Kind::fill && d.colour.a == 255 && alone) {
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

void FrameReplay::Batch(const RecordedFrame& frame, const RecordedDraw& draw) {
    UseTexture(draw.texture);
    const auto base = static_cast<int>(vertices_.size());
    vertices_.insert(
        vertices_.end(), frame.vertices.begin() + static_cast<std::ptrdiff_t>(draw.firstVertex),
        frame.vertices.begin() + static_cast<std::ptrdiff_t>(draw.firstVertex + draw.vertexCount));
    for (std::size_t v = 0; v < draw.indexCount; ++v) {
        indices_.push_back(base + frame.indices[draw.firstIndex + v]);
    }
}

void FrameReplay::FillOrCopy(const RecordedDraw& draw, SDL_Color c) {
    Flush();
    if (draw.kind == RecordedDraw::Kind::fill) {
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

void FrameReplay::PlainQuad(const SDL_FRect& target, SDL_Color colour, SDL_FPoint texel) {
    const auto base = static_cast<int>(vertices_.size());
    const float x1 = target.x + target.w;
    const float y1 = target.y + target.h;
    vertices_.insert(vertices_.end(), {{{target.x, target.y}, colour, texel},
                                       {{x1, target.y}, colour, texel},
                                       {{x1, y1}, colour, texel},
                                       {{target.x, y1}, colour, texel}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void FrameReplay::UseTexture(SDL_Texture* texture) {
    if (texture != batchTexture_) {
        Flush();
        batchTexture_ = texture;
    }
}

void FrameReplay::Flush() {
    if (!indices_.empty()) {
        SDL_RenderGeometry(&renderer_, batchTexture_, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
}

}  // namespace snapsum

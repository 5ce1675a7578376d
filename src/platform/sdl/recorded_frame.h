// The window painter's record of one frame, and how two frames differ.
//  - Keeps each SDL draw of a frame (triangles, a fill, a copy) in window pixels, with the
//    pixels it may touch.
//  - Works out where a frame differs from the one before, as a few rectangles; which fills the
//    software renderer may fill solid; where the backdrop shows through the opaque fills.
//  - Does not draw (frame_replay.h does) and knows no shapes, text or atlas: only SDL's rects.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace snapsum {

// One SDL draw of a frame, in window pixels.
struct RecordedDraw {
    enum class Kind : std::uint8_t { geometry, fill, copy };
    Kind kind = Kind::geometry;
    SDL_Texture* texture = nullptr;
    std::uint64_t pixels = 0;  // what the texture holds: an atlas generation or a text serial
    SDL_Color colour{};
    SDL_FRect target{};
    SDL_Rect source{};  // of a copy
    std::size_t firstVertex = 0;
    std::size_t vertexCount = 0;
    std::size_t firstIndex = 0;
    std::size_t indexCount = 0;
    SDL_Rect bounds{};  // the pixels it may touch
    // A fill or copy whose target lies on whole pixels touches exactly `exact` (OnWholePixels).
    bool onWholePixels = false;
    SDL_Rect exact{};
    // Of everything SameDraw compares: draws of different keys differ.
    std::uint64_t key = 0;
};

struct RecordedFrame {
    std::vector<RecordedDraw> draws;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;  // of each draw's own vertices
    int width = 0;
    int height = 0;
    SDL_Color backdrop{};

    void Clear() {
        draws.clear();
        vertices.clear();
        indices.clear();
    }
    // Keeps triangles (indices into `vertices`) of `texture`, whose pixels are `pixels`; whether
    // there were any.
    bool KeepGeometry(SDL_Texture* texture, std::uint64_t pixels,
                      std::span<const SDL_Vertex> vertices, std::span<const int> indices);
    void KeepFill(SDL_FRect target, SDL_Color colour);
    void KeepCopy(SDL_Texture* texture, std::uint64_t pixels, const SDL_Rect& source,
                  SDL_FRect target, SDL_Color tint);
};

// Whether draw `x` of frame `a` draws the same pixels as draw `y` of frame `b` (their keys first,
// then all they draw).
bool SameDraw(const RecordedFrame& a, const RecordedDraw& x, const RecordedFrame& b,
              const RecordedDraw& y);
// Whether `now` draws anything otherwise than `before`.
bool Differs(const RecordedFrame& before, const RecordedFrame& now);
// The pixels where `now` differs from `before`, as a few rectangles; none when nothing differs.
std::vector<SDL_Rect> Changed(const RecordedFrame& before, const RecordedFrame& now);
// Unites rectangles where that draws few more pixels, until there are few enough.
void MergeAreas(std::vector<SDL_Rect>& areas);

// What End draws again of a frame.
struct Redraw {
    std::vector<SDL_Rect> areas;  // inside the output, none when nothing changed
    bool all = false;             // the whole output, not the areas one by one
    SDL_Rect bounds{};            // of the pixels drawn again
    long long pixels = 0;         // how many those are (the areas can be far apart)
};
// `whole`: the output's pixels are lost. `persistent`: the output keeps its pixels from frame to
// frame, so that only the changed areas need drawing again.
Redraw PlanRedraw(const RecordedFrame& before, const RecordedFrame& now, bool whole,
                  bool persistent);

// The pixels of a target on whole pixels, which a fill or copy touches exactly; none for one
// that is not (SDL rounds those its own way).
std::optional<SDL_Rect> OnWholePixels(const SDL_FRect& target);
// An opaque fill whose edges lie between pixels.
bool OpaqueOnWholePixels(const RecordedDraw& draw);
// The last draw that is an opaque fill over the whole of `clip` (nothing before it shows
// there), or 0.
std::size_t LastFillCovering(const RecordedFrame& frame, const SDL_Rect& clip);
// Software renderer: for each draw, the colour its fill can be filled in without blending
// (alpha 255), or alpha 0 where it must blend or is no fill.
void FindSolidFills(const RecordedFrame& frame, std::vector<SDL_Color>& solids);
// The parts of `area` that no solid fill of the frame covers inside `clip`: the pixels the
// backdrop shows through.
std::vector<SDL_Rect> Uncovered(const RecordedFrame& frame, const std::vector<SDL_Color>& solids,
                                const SDL_Rect& area, const SDL_Rect& clip);

}  // namespace snapsum

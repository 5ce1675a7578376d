// Draws a recorded frame (recorded_frame.h) to the renderer, whole or inside a changed area.
//  - Draws nothing of what an opaque fill over the whole area covers.
//  - SDL's software renderer: rectangles are fills (solid where they can be), copies are
//    copies, and the backdrop is filled only where no opaque fill covers it.
//  - A GPU renderer: the backdrop is the clear; the opaque fills that nothing drawn before them
//    overlaps go first, in one batch without texture or blending; the rest are quads and
//    triangles of the atlas, batched while they sample the same texture.
//  - Does not decide what changed nor record anything.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/sdl/recorded_frame.h"

namespace snapsum {

// How a frame is drawn.
struct ReplayPath {
    bool software = false;         // SDL's software renderer
    SDL_Rect canvas{};             // the canvas's pixels: nothing is drawn outside them
    SDL_Texture* atlas = nullptr;  // whose white patch a GPU's fills sample
    SDL_FPoint white{};            // where in it, in texture coordinates
};

class FrameReplay {
public:
    explicit FrameReplay(SDL_Renderer& renderer) : renderer_(renderer) {}

    // Software renderer: which of the frame's fills go solid, worked out before its areas are
    // drawn.
    void FindSolids(const RecordedFrame& frame) { FindSolidFills(frame, solids_); }
    // Draws the frame's draws that touch `area` (the whole output when null), inside it.
    void Draw(const RecordedFrame& frame, const SDL_Rect* area, const ReplayPath& path);

private:
    // The backdrop under the frame's draws from `first` on, inside `clip`.
    void Backdrop(const RecordedFrame& frame, const SDL_Rect* area, const SDL_Rect& clip,
                  std::size_t first, bool software);
    // For a GPU: draws the opaque fills from `first` on that nothing drawn before them overlaps,
    // all at once; which those were.
    std::vector<bool> OpaqueFirst(const RecordedFrame& frame, std::size_t first);
    // Queues a draw of triangles.
    void Batch(const RecordedFrame& frame, const RecordedDraw& draw);
    // Draws a fill or a copy at once, a fill in `colour`.
    void FillOrCopy(const RecordedDraw& draw, SDL_Color colour);
    // Queues a quad of one colour, sampling `texel` of the batch's texture.
    void PlainQuad(const SDL_FRect& target, SDL_Color colour, SDL_FPoint texel);
    // Sends what is queued if it has another texture than `texture`.
    void UseTexture(SDL_Texture* texture);
    void Flush();

    SDL_Renderer& renderer_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_Color> solids_;  // by draw of the frame
};

}  // namespace snapsum

// A painter for front ends that draw coloured triangles (SDL_RenderGeometry, WebGL): it turns
// every shape into triangles with a soft one-pixel edge, so curves and slants look smooth.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "draw/painter.h"

namespace snapsum {

struct MeshVertex {
    Vec2 position;  // canvas units
    Colour colour;
};

// Triangles, three indices each.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// `fringe` is the width of the soft edge (one pixel, in canvas units); 0 gives hard edges.
// A polygon is any simple one (its edges do not cross), of either winding.
void AddFilledPolygon(Mesh& mesh, std::span<const Vec2> points, Colour colour, float fringe);
void AddStroke(Mesh& mesh, std::span<const Vec2> points, float thickness, Colour colour,
               LineCap cap, bool closed, float fringe);
// Points on an arc, enough for an error under a quarter pixel; `pixelsPerUnit` says how big.
std::vector<Vec2> ArcPoints(Vec2 centre, float radius, float fromAngle, float toAngle,
                            float pixelsPerUnit, bool closed);
std::vector<Vec2> RoundedRectPoints(Rect rect, float radius, float pixelsPerUnit);

class MeshPainter : public Painter {
protected:
    // How many pixels one canvas unit covers.
    virtual float PixelsPerUnit() const = 0;
    // Whether edges are softened (on by default).
    virtual bool AntiAliased() const { return true; }
    virtual void PaintTriangles(const Mesh& mesh) = 0;

    void PaintRoundedRect(Rect rect, float radius, Colour colour) override;
    void PaintCircle(Vec2 centre, float radius, Colour colour) override;
    void PaintArc(Vec2 centre, float radius, float fromAngle, float toAngle, float thickness,
                  Colour colour, LineCap cap) override;
    void PaintPolygon(std::span<const Vec2> points, Colour colour) override;
    void PaintPolyline(std::span<const Vec2> points, float thickness, Colour colour, LineCap cap,
                       bool closed) override;

private:
    float Fringe() const;
    void Flush();

    Mesh mesh_;
};

}  // namespace snapsum

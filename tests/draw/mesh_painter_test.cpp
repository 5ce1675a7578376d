// The tessellation of shapes into triangles with a soft edge: whatever the shape and its
// winding, the triangles cover it exactly once, the soft edge adding as much as it takes away.
#include "draw/mesh_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace snapsum {
namespace {

constexpr float kPi = 3.14159265f;

// The area covered, each triangle weighted by its mean opacity (opacity varies linearly across
// a triangle, so this is the integral of the coverage).
double Coverage(const Mesh& mesh) {
    // Triangles are added up one by one, so an overlap counts twice and a gap is missing from the
    // sum; either moves the result away from the true area.
    double sum = 0.0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const MeshVertex& a = mesh.vertices.at(mesh.indices[i]);
        const MeshVertex& b = mesh.vertices.at(mesh.indices[i + 1]);
        const MeshVertex& c = mesh.vertices.at(mesh.indices[i + 2]);
        // Half the cross product of two edges. The absolute value makes the winding of a triangle
        // irrelevant, but also stops a flipped triangle from cancelling another one.
        const double area =
            std::abs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                     (c.position.x - a.position.x) * (b.position.y - a.position.y)) *
            0.5;
        // A triangle with two opaque corners and one clear corner counts for (1 + 1 + 0) / 3 of
        // its area.
        sum += area * (a.colour.a + b.colour.a + c.colour.a) / 3.0;
    }
    return sum;
}

// The same outline walked the other way round: the area stays the same and the winding flips.
std::vector<Vec2> Reversed(std::vector<Vec2> points) {
    return {points.rbegin(), points.rend()};
}

// Ten corners 36 degrees apart, starting at (0, -50), with radii alternating between 50 and 20.
// The corners at radius 20 are concave, so a simple fan from one corner would not do.
std::vector<Vec2> Star() {
    std::vector<Vec2> points;
    for (int i = 0; i < 10; ++i) {
        const float angle = -kPi * 0.5f + kPi * 0.2f * static_cast<float>(i);
        const float r = i % 2 == 0 ? 50.0f : 20.0f;
        points.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return points;
}

// The shoelace formula. The modulo joins the last point to the first, and the absolute value gives
// the same area for both windings. For kEll the cross products add up to 4800, so the area is
// 2400: 60 x 20 plus 20 x 60.
double PolygonArea(const std::vector<Vec2>& points) {
    double twice = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[(i + 1) % points.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::abs(twice) * 0.5;
}

const std::vector<Vec2> kEll{{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 80}, {0, 80}};

// `area` is worked out independently of the mesh code; `build` appends the shape to a mesh with
// the given fringe width.
struct Case {
    std::string name;
    double area;
    std::function<void(Mesh&, float fringe)> build;
};

std::vector<Case> Cases() {
    constexpr float kPixelsPerUnit = 4.0f;
    const Colour c{0.2f, 0.4f, 0.6f, 1.0f};
    // The inner lambda copies the colour and the points, because it is stored in a Case and called
    // after this function has returned.
    const auto fill = [c](std::vector<Vec2> points) {
        return [c, points](Mesh& m, float f) { AddFilledPolygon(m, points, c, f); };
    };
    const auto line = [c](std::vector<Vec2> points, LineCap cap, bool closed) {
        return [=](Mesh& m, float f) { AddStroke(m, points, 10.0f, c, cap, closed, f); };
    };
    // Each rounded corner loses r² - πr²/4, hence (4 - π)r² for four of them. The pill asks for
    // radius 99 but is expected to have 20, half its height. Strokes are 10 wide: their area is
    // the centre-line length times 10, and two round ends add a full circle of radius 5. At the
    // mitred corner the outer tip makes up for the inner overlap.
    return {
        {"rectangle", 6000.0, fill(RoundedRectPoints({{5, 5}, {100, 60}}, 0.0f, kPixelsPerUnit))},
        {"rounded rectangle", 6000.0 - (4.0 - kPi) * 400.0,
         fill(RoundedRectPoints({{5, 5}, {100, 60}}, 20.0f, kPixelsPerUnit))},
        {"pill", 100.0 * 40.0 - (4.0 - kPi) * 400.0,
         fill(RoundedRectPoints({{0, 0}, {100, 40}}, 99.0f, kPixelsPerUnit))},
        {"circle", kPi * 2500.0,
         fill(ArcPoints({50, 50}, 50.0f, 0.0f, 2 * kPi, kPixelsPerUnit, true))},
        {"concave, counter-clockwise", PolygonArea(kEll), fill(kEll)},
        {"concave, clockwise", PolygonArea(kEll), fill(Reversed(kEll))},
        {"star", PolygonArea(Star()), fill(Star())},
        {"star, reversed", PolygonArea(Star()), fill(Reversed(Star()))},
        {"straight line", 1000.0, line({{0, 0}, {100, 0}}, LineCap::butt, false)},
        {"line with round ends", 1000.0 + kPi * 25.0,
         line({{0, 0}, {100, 0}}, LineCap::round, false)},
        {"mitred corner", 1000.0, line({{0, 0}, {50, 0}, {50, 50}}, LineCap::butt, false)},
        {"ring", 2.0 * kPi * 40.0 * 10.0,
         line(ArcPoints({0, 0}, 40.0f, 0.0f, 2 * kPi, kPixelsPerUnit, true), LineCap::butt, true)},
    };
}

TEST(MeshPainterTest, TrianglesCoverEachShapeOnceWithHardOrSoftEdges) {
    for (const Case& c : Cases()) {
        for (const float fringe : {0.0f, 0.25f, 1.0f}) {
            Mesh mesh;
            c.build(mesh, fringe);
            ASSERT_EQ(mesh.indices.size() % 3, 0u) << c.name;
            // Checked before Coverage runs, so that a bad index is reported with the shape's name
            // and not as an exception from at().
            for (const std::uint32_t index : mesh.indices) {
                ASSERT_LT(index, mesh.vertices.size()) << c.name;
            }
            // Half a percent leaves room for arcs drawn as straight pieces. For the 6000 rectangle
            // that is 30, far less than a triangle missing or drawn twice would change.
            EXPECT_NEAR(Coverage(mesh), c.area, c.area * 0.005) << c.name << ", fringe " << fringe;
        }
    }
}

TEST(MeshPainterTest, TheSoftEdgeFadesOutsideTheShape) {
    Mesh mesh;
    AddFilledPolygon(mesh, RoundedRectPoints({{0, 0}, {10, 10}}, 0.0f, 1.0f), {1, 1, 1, 1}, 1.0f);
    // Points exactly on the border count as inside and must be fully opaque; the fade to 0 takes
    // place wholly beyond it. Opacities between the two would fail, as the vertices carry only the
    // two ends of the fade.
    for (const MeshVertex& v : mesh.vertices) {
        const bool outside =
            v.position.x < 0 || v.position.y < 0 || v.position.x > 10 || v.position.y > 10;
        EXPECT_EQ(v.colour.a, outside ? 0.0f : 1.0f) << v.position.x << ", " << v.position.y;
    }
}

}  // namespace
}  // namespace snapsum

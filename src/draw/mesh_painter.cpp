/*
 * Builds an indexed triangle mesh for each shape, with edges that can fade to transparent across a
 * fringe one pixel wide. A shape starts as a list of outline points, with arcs and rounded corners
 * cut into short segments. The filler or the stroker then drops repeated points, offsets the rest
 * along mitred normals and appends to the shared mesh_, which Flush hands to PaintTriangles and
 * empties. The order in which vertices are added matters, because the index arithmetic, the ear
 * clipper and the round caps all find them by their place in the mesh.
 */
#include "draw/mesh_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace snapsum {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTurn = 2.0f * kPi;
// The largest distance, in pixels, between a curve and the straight segments drawn for it.
constexpr float kCurveError = 0.25f;

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// Positive when the turn from a to b goes from the x axis towards the y axis, negative the other
// way, 0 when they are parallel. The winding, convexity and ear tests all rest on this sign.
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// A zero vector stays zero instead of causing a division by zero.
Vec2 Normalised(Vec2 v) {
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? v * (1.0f / length) : Vec2{};
}

// The right-hand normal of the direction from a to b, unit length.
Vec2 EdgeNormal(Vec2 a, Vec2 b) {
    const Vec2 d = Normalised(b - a);
    return {d.y, -d.x};
}

// The offset direction at a corner between two edges: the mean of their normals, lengthened so
// that the offset edges stay parallel (a mitre), within `limit` times the plain offset.
Vec2 Mitre(Vec2 n0, Vec2 n1, float limit) {
    const Vec2 mean = (n0 + n1) * 0.5f;
    const float length2 = Dot(mean, mean);
    // The normals cancel where the line doubles straight back, so no mitre exists and the first
    // edge's normal stands in.
    if (length2 < 1e-6f) {
        return n0;
    }
    // The mean's length is the cosine of half the turn, so dividing by its square gives the mitre.
    // Normals (1, 0) and (0, 1) have mean (0.5, 0.5) and length2 0.5, which gives (1, 1), about
    // 1.41 long. Capping the factor at limit squared stops a very sharp corner from growing a long
    // spike.
    return mean * std::min(1.0f / length2, limit * limit);
}

// Red, green and blue are kept, so a blend towards the cleared vertex changes the opacity and not
// the hue.
Colour Clear(Colour c) {
    c.a = 0.0f;
    return c;
}

// The points without consecutive repeats (nor a last point repeating the first when closed).
std::vector<Vec2> Distinct(std::span<const Vec2> points, bool closed) {
    constexpr float kSame = 1e-4f;
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const Vec2 p : points) {
        // Compares with the last point kept, not the last one read, so a run of tiny steps still
        // yields a point once it has moved far enough. Repeats must go because an edge without
        // length has no normal to offset along.
        if (out.empty() || std::abs(p.x - out.back().x) + std::abs(p.y - out.back().y) > kSame) {
            out.push_back(p);
        }
    }
    if (closed && out.size() > 1) {
        const Vec2 d = out.front() - out.back();
        if (std::abs(d.x) + std::abs(d.y) <= kSame) {
            out.pop_back();
        }
    }
    return out;
}

// The returned index stays valid while the mesh grows, until the mesh is cleared.
std::uint32_t Add(Mesh& mesh, Vec2 position, Colour colour) {
    mesh.vertices.push_back({position, colour});
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

void Triangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// a0-a1 one side, b0-b1 the other.
void Quad(Mesh& mesh, std::uint32_t a0, std::uint32_t a1, std::uint32_t b0, std::uint32_t b1) {
    Triangle(mesh, a0, a1, b1);
    Triangle(mesh, a0, b1, b0);
}

int SegmentsFor(float radius, float angle, float pixelsPerUnit) {
    const float radiusPixels = radius * pixelsPerUnit;
    // The whole circle is smaller than the error allowed, so one segment will do for any angle.
    if (radiusPixels <= kCurveError) {
        return 1;
    }
    // A chord spanning the angle s strays from its circle by r * (1 - cos(s / 2)), and this solves
    // that for s. At a radius of 100 pixels the step is about 0.141, so a full turn takes 45
    // segments.
    const float step = 2.0f * std::acos(std::max(0.0f, 1.0f - kCurveError / radiusPixels));
    const float whole = std::ceil(angle / std::max(step, 0.01f));
    // Small circles would look angular by the error rule alone, so a full turn gets about 12
    // segments or more. The cap of 512 bounds the mesh for huge radii.
    const float atLeast = std::ceil(12.0f * angle / kTurn);
    return static_cast<int>(std::clamp(std::max(whole, atLeast), 1.0f, 512.0f));
}

// A half disc closing an open stroke at `end`, bulging along `away`. Its rim runs from the right
// normal of `away` round to the left one, starting and ending on the stroke's own end vertices
// (outer, core at the start; core, outer at the end) so that no seam opens.
void AddRoundCap(Mesh& mesh, Vec2 end, Vec2 away, float core, float outer, Colour colour,
                 std::array<std::uint32_t, 4> corner, float fringe) {
    const Vec2 normal{away.y, -away.x};
    // Without a fringe the pixel size is unknown here, so 4 pixels per unit is assumed.
    const float pixelsPerUnit = fringe > 0.0f ? 1.0f / fringe : 4.0f;
    const int segments = std::max(4, SegmentsFor(outer, kPi, pixelsPerUnit));
    const std::uint32_t centre = Add(mesh, end, colour);
    std::uint32_t lastCore = corner[1];
    std::uint32_t lastOuter = corner[0];
    for (int i = 1; i <= segments; ++i) {
        const float angle = kPi * static_cast<float>(i) / static_cast<float>(segments);
        // The last step lands on the stroke's existing vertices instead of adding new ones at
        // nearly the same place.
        std::uint32_t nextCore = corner[2];
        std::uint32_t nextOuter = corner[3];
        if (i < segments) {
            // From the left normal round through `away` to the right normal.
            const Vec2 dir = normal * std::cos(angle) + away * std::sin(angle);
            nextCore = Add(mesh, end + dir * core, colour);
            nextOuter = Add(mesh, end + dir * outer, Clear(colour));
        }
        Triangle(mesh, centre, lastCore, nextCore);
        if (fringe > 0.0f) {
            Quad(mesh, lastCore, nextCore, lastOuter, nextOuter);
        }
        lastCore = nextCore;
        lastOuter = nextOuter;
    }
}

}  // namespace

namespace {

// Straight corners (a cross product of 0) count as convex. The test needs an outline that does not
// cross itself: a five-pointed star drawn in one line turns the same way at each corner and would
// pass.
bool IsConvex(const std::vector<Vec2>& points, float outward) {
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[(i + 1) % n];
        const Vec2 c = points[(i + 2) % n];
        if (Cross(b - a, c - b) * outward < 0.0f) {
            return false;
        }
    }
    return true;
}

// Accepts either winding, and counts points on the border as inside, so a corner that merely
// touches a candidate ear blocks it.
bool Inside(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const float ab = Cross(b - a, p - a);
    const float bc = Cross(c - b, p - b);
    const float ca = Cross(a - c, p - c);
    return (ab >= 0.0f && bc >= 0.0f && ca >= 0.0f) || (ab <= 0.0f && bc <= 0.0f && ca <= 0.0f);
}

// Triangles over the ring of vertices first, first + stride, ... by cutting off ears; the ring
// winds like `outward` says. Only reflex corners can lie inside an ear, so only they are tested.
void EarClip(Mesh& mesh, std::uint32_t first, std::uint32_t stride, std::size_t n, float outward) {
    std::vector<std::uint32_t> ring(n);
    for (std::size_t i = 0; i < n; ++i) {
        ring[i] = first + static_cast<std::uint32_t>(i) * stride;
    }
    const auto at = [&mesh](std::uint32_t v) { return mesh.vertices[v].position; };
    const auto convex = [&](std::size_t i) {
        // Reads the ring as it is now, since cutting an ear can turn a neighbouring reflex corner
        // convex. A straight corner is not convex here, so it is never cut as an ear.
        const std::size_t m = ring.size();
        return Cross(at(ring[i]) - at(ring[(i + m - 1) % m]), at(ring[(i + 1) % m]) - at(ring[i])) *
                   outward >
               0.0f;
    };
    std::size_t i = 0;
    std::size_t misses = 0;
    // The loop ends at a triangle, or after a full round of the ring without an ear, so degenerate
    // input cannot keep it running forever.
    while (ring.size() > 3 && misses < ring.size()) {
        const std::size_t m = ring.size();
        const std::size_t prev = (i + m - 1) % m;
        const std::size_t next = (i + 1) % m;
        bool ear = convex(i);
        for (std::size_t k = 0; ear && k < m; ++k) {
            if (k != prev && k != i && k != next && !convex(k) &&
                Inside(at(ring[k]), at(ring[prev]), at(ring[i]), at(ring[next]))) {
                ear = false;
            }
        }
        if (ear) {
            Triangle(mesh, ring[prev], ring[i], ring[next]);
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            // After the erase, i already names the following corner; it wraps to 0 only if the
            // last one was cut.
            i %= ring.size();
            misses = 0;
        } else {
            i = next;
            ++misses;
        }
    }
    // What is left (a triangle, or a degenerate rest) is fanned.
    for (std::size_t k = 1; k + 1 < ring.size(); ++k) {
        Triangle(mesh, ring[0], ring[k], ring[k + 1]);
    }
}

}  // namespace

void AddFilledPolygon(Mesh& mesh, std::span<const Vec2> input, Colour colour, float fringe) {
    const std::vector<Vec2> points = Distinct(input, true);
    const std::size_t n = points.size();
    if (n < 3) {
        return;
    }
    Vec2 centre;
    float twiceArea = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        centre = centre + points[i];
        twiceArea += Cross(points[i], points[(i + 1) % n]);
    }
    centre = centre * (1.0f / static_cast<float>(n));
    // The sign of the area gives the winding. EdgeNormal points out of an outline with positive
    // area and into one with negative area, so this factor turns the normals outward for both.
    const float outward = twiceArea >= 0.0f ? 1.0f : -1.0f;

    std::vector<Vec2> normals(n);
    for (std::size_t i = 0; i < n; ++i) {
        normals[i] = EdgeNormal(points[i], points[(i + 1) % n]) * outward;
    }
    const bool convex = IsConvex(points, outward);
    // The fan's centre must be added before `first` is read, or the ring would start one vertex
    // early. The mean of the corners lies inside a convex outline, but may fall outside a concave
    // one, which is cut into ears instead.
    const std::uint32_t middle = convex ? Add(mesh, centre, colour) : 0;
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    const std::uint32_t stride = fringe > 0.0f ? 2 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        // Half the fringe goes inward and half outward, so the fade is centred on the true edge.
        // For a 10 by 10 square at the origin with fringe 1, the corner (0, 0) gives a solid
        // vertex at (0.5, 0.5) and a clear one at (-0.5, -0.5). With fringe 0 the point is kept
        // exactly.
        const Vec2 offset = Mitre(normals[(i + n - 1) % n], normals[i], 4.0f) * (fringe * 0.5f);
        Add(mesh, points[i] - offset, colour);
        if (fringe > 0.0f) {
            Add(mesh, points[i] + offset, Clear(colour));
        }
    }
    if (!convex) {
        EarClip(mesh, first, stride, n, outward);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t a = first + static_cast<std::uint32_t>(i) * stride;
        const std::uint32_t b = first + static_cast<std::uint32_t>((i + 1) % n) * stride;
        if (convex) {
            Triangle(mesh, middle, a, b);
        }
        if (fringe > 0.0f) {
            Quad(mesh, a, b, a + 1, b + 1);
        }
    }
}

void AddStroke(Mesh& mesh, std::span<const Vec2> input, float thickness, Colour colour, LineCap cap,
               bool closed, float fringe) {
    const std::vector<Vec2> points = Distinct(input, closed);
    const std::size_t n = points.size();
    // Counted after repeats are dropped, so a stroke whose points all coincide draws nothing, even
    // with round caps.
    if (n < 2 || (closed && n < 3)) {
        return;
    }
    // A line thinner than the soft edge is drawn one edge wide and fainter.
    if (fringe > 0.0f && thickness < fringe) {
        colour.a *= thickness / fringe;
        thickness = fringe;
    }
    // The fade straddles the nominal edge: thickness 4 with fringe 1 gives core 1.5 and outer 2.5,
    // half faded at 2. At thickness equal to the fringe the core shrinks to 0 and only the two
    // fades remain.
    const float core = std::max(0.0f, thickness - fringe) * 0.5f;
    const float outer = core + fringe;

    // A closed stroke has one more segment, from the last point back to the first.
    const std::size_t segments = closed ? n : n - 1;
    std::vector<Vec2> normals(segments);
    for (std::size_t i = 0; i < segments; ++i) {
        normals[i] = EdgeNormal(points[i], points[(i + 1) % n]);
    }
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 m;
        if (closed) {
            m = Mitre(normals[(i + segments - 1) % segments], normals[i % segments], 2.0f);
        } else if (i == 0) {
            m = normals[0];
        } else if (i == n - 1) {
            m = normals[segments - 1];
        } else {
            m = Mitre(normals[i - 1], normals[i], 2.0f);
        }
        // Four vertices per point, from the plus side of the normal to the minus side. They are
        // added even with hard edges, so the step of 4 used below and in the cap corners holds.
        Add(mesh, points[i] + m * outer, Clear(colour));
        Add(mesh, points[i] + m * core, colour);
        Add(mesh, points[i] - m * core, colour);
        Add(mesh, points[i] - m * outer, Clear(colour));
    }
    for (std::size_t i = 0; i < segments; ++i) {
        const std::uint32_t a = first + static_cast<std::uint32_t>(i) * 4;
        const std::uint32_t b = first + static_cast<std::uint32_t>((i + 1) % n) * 4;
        Quad(mesh, a + 1, a + 2, b + 1, b + 2);
        if (fringe > 0.0f) {
            Quad(mesh, a, a + 1, b, b + 1);
            Quad(mesh, a + 2, a + 3, b + 2, b + 3);
        }
    }
    if (!closed && cap == LineCap::round) {
        const std::uint32_t last = first + static_cast<std::uint32_t>(n - 1) * 4;
        const Vec2 startAway = Normalised(points[0] - points[1]);
        const Vec2 endAway = Normalised(points[n - 1] - points[n - 2]);
        // Seen along `away`, the start cap begins on the stroke's minus side, the end cap on its
        // plus side.
        AddRoundCap(mesh, points[0], startAway, core, outer, colour,
                    {first + 3, first + 2, first + 1, first}, fringe);
        AddRoundCap(mesh, points[n - 1], endAway, core, outer, colour,
                    {last, last + 1, last + 2, last + 3}, fringe);
    }
}

std::vector<Vec2> ArcPoints(Vec2 centre, float radius, float fromAngle, float toAngle,
                            float pixelsPerUnit, bool closed) {
    // Limited to one turn so that the outline never overlaps itself.
    const float span = std::min(toAngle - fromAngle, kTurn);
    const int segments = SegmentsFor(radius, span, pixelsPerUnit);
    std::vector<Vec2> points;
    // A closed outline leaves out the end point, which would repeat the first: 45 segments give 45
    // points closed and 46 open.
    const int count = closed ? segments : segments + 1;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float a = fromAngle + span * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back(centre + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    return points;
}

std::vector<Vec2> RoundedRectPoints(Rect rect, float radius, float pixelsPerUnit) {
    const Vec2 lo = rect.min;
    const Vec2 hi = rect.max();
    if (radius <= 0.0f) {
        return {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    }
    // Larger radii would make the corners overlap. A 40 by 20 rectangle with radius 15 gets 10, so
    // its short sides become half circles; points that then coincide are dropped by Distinct.
    const float r = std::min(radius, std::min(rect.size.x, rect.size.y) * 0.5f);
    const int segments = std::max(2, SegmentsFor(r, kPi * 0.5f, pixelsPerUnit));
    const Vec2 corners[4] = {
        {hi.x - r, lo.y + r}, {hi.x - r, hi.y - r}, {lo.x + r, hi.y - r}, {lo.x + r, lo.y + r}};
    std::vector<Vec2> points;
    points.reserve(static_cast<std::size_t>(4 * (segments + 1)));
    for (int corner = 0; corner < 4; ++corner) {
        // Clockwise on screen from the top edge: top-right, bottom-right, bottom-left, top-left.
        const float start = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(corner);
        for (int i = 0; i <= segments; ++i) {
            const float a =
                start + kPi * 0.5f * static_cast<float>(i) / static_cast<float>(segments);
            points.push_back(corners[corner] + Vec2{std::cos(a), std::sin(a)} * r);
        }
    }
    return points;
}

// One pixel in canvas units: 0.5 at 2 pixels per unit. A scale of 0 or less gives hard edges
// rather than a division by zero.
float MeshPainter::Fringe() const {
    const float ppu = PixelsPerUnit();
    return AntiAliased() && ppu > 0.0f ? 1.0f / ppu : 0.0f;
}

// Shapes rejected as degenerate leave no indices, so nothing is painted for them. Clearing
// afterwards is essential, or the next shape would draw this one again.
void MeshPainter::Flush() {
    if (!mesh_.indices.empty()) {
        PaintTriangles(mesh_);
    }
    mesh_.Clear();
}

void MeshPainter::PaintRoundedRect(Rect rect, float radius, Colour colour) {
    const std::vector<Vec2> points = RoundedRectPoints(rect, radius, PixelsPerUnit());
    AddFilledPolygon(mesh_, points, colour, Fringe());
    Flush();
}

void MeshPainter::PaintCircle(Vec2 centre, float radius, Colour colour) {
    const std::vector<Vec2> points = ArcPoints(centre, radius, 0.0f, kTurn, PixelsPerUnit(), true);
    AddFilledPolygon(mesh_, points, colour, Fringe());
    Flush();
}

void MeshPainter::PaintArc(Vec2 centre, float radius, float fromAngle, float toAngle,
                           float thickness, Colour colour, LineCap cap) {
    // The small tolerance lets a full turn with rounding error still be joined up as a ring. A
    // ring has no ends, so `cap` then has no effect.
    const bool closed = toAngle - fromAngle >= kTurn - 1e-4f;
    const std::vector<Vec2> points =
        ArcPoints(centre, radius, fromAngle, toAngle, PixelsPerUnit(), closed);
    AddStroke(mesh_, points, thickness, colour, cap, closed, Fringe());
    Flush();
}

void MeshPainter::PaintPolygon(std::span<const Vec2> points, Colour colour) {
    AddFilledPolygon(mesh_, points, colour, Fringe());
    Flush();
}

void MeshPainter::PaintPolyline(std::span<const Vec2> points, float thickness, Colour colour,
                                LineCap cap, bool closed) {
    AddStroke(mesh_, points, thickness, colour, cap, closed, Fringe());
    Flush();
}

}  // namespace snapsum

#include "app/content/pictures.h"

#include <array>
#include <cmath>
#include <vector>

#include "app/content/look.h"

namespace snapsum {

namespace {

// Every picture is drawn on the unit square [0, 1] x [0, 1] (y down), which is mapped onto a
// square centred in the image, `share` of its smaller side.
constexpr float kPi = 3.14159265f;

using Points = std::vector<Vec2>;

Vec2 Polar(Vec2 centre, float radius, float angle) {
    return centre + Vec2{std::cos(angle), std::sin(angle)} * radius;
}

// `count` + 1 points from angle a to angle b (clockwise on screen when b > a).
void AppendArc(Points& points, Vec2 centre, float radius, float a, float b, int count) {
    for (int i = 0; i <= count; ++i) {
        points.push_back(
            Polar(centre, radius, a + (b - a) * static_cast<float>(i) / static_cast<float>(count)));
    }
}

float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The polygon with its convex corners rounded to `radius` (shrunk where the edges are short).
Points RoundCorners(const Points& polygon, float radius) {
    const std::size_t n = polygon.size();
    float twiceArea = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = polygon[i];
        const Vec2 b = polygon[(i + 1) % n];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    Points out;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = polygon[i];
        const Vec2 before = polygon[(i + n - 1) % n];
        const Vec2 after = polygon[(i + 1) % n];
        const Vec2 u = (before - p) * (1.0f / Length(before - p));
        const Vec2 v = (after - p) * (1.0f / Length(after - p));
        const float turn = (p.x - before.x) * (after.y - p.y) - (p.y - before.y) * (after.x - p.x);
        const float half = std::acos(std::clamp(u.x * v.x + u.y * v.y, -1.0f, 1.0f)) * 0.5f;
        if (turn * twiceArea <= 0.0f || half < 1e-3f) {
            out.push_back(p);  // a reflex or straight corner stays sharp
            continue;
        }
        const float room = std::min(Length(before - p), Length(after - p)) * 0.45f;
        const float r = std::min(radius, room * std::tan(half));
        const float reach = r / std::tan(half);
        const Vec2 bisector = (u + v) * (1.0f / Length(u + v));
        const Vec2 centre = p + bisector * (r / std::sin(half));
        const Vec2 from = p + u * reach - centre;
        const Vec2 to = p + v * reach - centre;
        float a = std::atan2(from.y, from.x);
        float b = std::atan2(to.y, to.x);
        // The short way round, which is the corner's side.
        if (b - a > kPi) {
            b -= 2.0f * kPi;
        } else if (a - b > kPi) {
            b += 2.0f * kPi;
        }
        AppendArc(out, centre, r, a, b, 6);
    }
    return out;
}

void Stroke(Painter& painter, std::initializer_list<Vec2> points, float width, Colour ink) {
    const Points line(points);
    painter.StrokePolyline(line, width, ink, LineCap::round);
}

// --- The operators: bold strokes with round ends ---------------------------------------------

constexpr float kOperatorStroke = 0.17f;

void Plus(Painter& painter, Colour ink) {
    Stroke(painter, {{0.5f, 0.14f}, {0.5f, 0.86f}}, kOperatorStroke, ink);
    Stroke(painter, {{0.14f, 0.5f}, {0.86f, 0.5f}}, kOperatorStroke, ink);
}

void Minus(Painter& painter, Colour ink) {
    Stroke(painter, {{0.14f, 0.5f}, {0.86f, 0.5f}}, kOperatorStroke, ink);
}

// The cross is drawn a little larger than its box would suggest: a cross of the plus's box reads
// smaller than the plus.
void Times(Painter& painter, Colour ink) {
    constexpr float kReach = 0.29f;
    Stroke(painter, {{0.5f - kReach, 0.5f - kReach}, {0.5f + kReach, 0.5f + kReach}},
           kOperatorStroke, ink);
    Stroke(painter, {{0.5f + kReach, 0.5f - kReach}, {0.5f - kReach, 0.5f + kReach}},
           kOperatorStroke, ink);
}

void Divide(Painter& painter, Colour ink) {
    Stroke(painter, {{0.14f, 0.5f}, {0.86f, 0.5f}}, kOperatorStroke, ink);
    painter.FillCircle({0.5f, 0.17f}, 0.105f, ink);
    painter.FillCircle({0.5f, 0.83f}, 0.105f, ink);
}

// --- The icons --------------------------------------------------------------------------------

void Play(Painter& painter, Colour ink) {
    // Shifted right of centre, where a triangle looks centred.
    const Points triangle{{0.27f, 0.12f}, {0.9f, 0.5f}, {0.27f, 0.88f}};
    painter.FillPolygon(RoundCorners(triangle, 0.08f), ink);
}

void Sun(Painter& painter, Colour ink) {
    const Vec2 centre{0.5f, 0.5f};
    painter.FillCircle(centre, 0.2f, ink);
    for (int i = 0; i < 8; ++i) {
        const float angle = kPi * 0.25f * static_cast<float>(i);
        Stroke(painter, {Polar(centre, 0.33f, angle), Polar(centre, 0.45f, angle)}, 0.08f, ink);
    }
}

void Moon(Painter& painter, Colour ink) {
    // A disc with a disc-shaped bite out of its upper right.
    const Vec2 disc{0.5f, 0.52f};
    const float discRadius = 0.4f;
    const Vec2 bite{0.7f, 0.34f};
    const float biteRadius = 0.32f;
    const Vec2 toBite = bite - disc;
    const float d = Length(toBite);
    const float along = (discRadius * discRadius - biteRadius * biteRadius + d * d) / (2.0f * d);
    const float facing = std::atan2(toBite.y, toBite.x);
    const float open = std::acos(along / discRadius);
    Points crescent;
    // The disc's rim the long way round, from one horn to the other, away from the bite...
    AppendArc(crescent, disc, discRadius, facing + open, facing + 2.0f * kPi - open, 40);
    // ...then back along the bite's rim, inside the disc.
    const Vec2 hornEnd = crescent.back() - bite;
    const Vec2 hornStart = crescent.front() - bite;
    const float back = std::atan2(hornEnd.y, hornEnd.x);
    float to = std::atan2(hornStart.y, hornStart.x);
    if (to > back) {
        to -= 2.0f * kPi;
    }
    Points inner;
    AppendArc(inner, bite, biteRadius, back, to, 28);
    crescent.insert(crescent.end(), inner.begin() + 1, inner.end() - 1);
    painter.FillPolygon(crescent, ink);
}

Points Speaker() {
    return RoundCorners({{0.1f, 0.37f},
                         {0.27f, 0.37f},
                         {0.5f, 0.17f},
                         {0.5f, 0.83f},
                         {0.27f, 0.63f},
                         {0.1f, 0.63f}},
                        0.04f);
}

void SoundOn(Painter& painter, Colour ink) {
    painter.FillPolygon(Speaker(), ink);
    const Vec2 centre{0.5f, 0.5f};
    painter.StrokeArc(centre, 0.16f, -kPi * 0.28f, kPi * 0.28f, 0.075f, ink, LineCap::round);
    painter.StrokeArc(centre, 0.32f, -kPi * 0.3f, kPi * 0.3f, 0.075f, ink, LineCap::round);
}

void SoundOff(Painter& painter, Colour ink) {
    painter.FillPolygon(Speaker(), ink);
    Stroke(painter, {{0.64f, 0.37f}, {0.9f, 0.63f}}, 0.08f, ink);
    Stroke(painter, {{0.9f, 0.37f}, {0.64f, 0.63f}}, 0.08f, ink);
}

void Star(Painter& painter, Colour ink) {
    const Vec2 centre{0.5f, 0.54f};
    Points star;
    for (int i = 0; i < 10; ++i) {
        const float angle = -kPi * 0.5f + kPi * 0.2f * static_cast<float>(i);
        star.push_back(Polar(centre, i % 2 == 0 ? 0.48f : 0.22f, angle));
    }
    painter.FillPolygon(RoundCorners(star, 0.05f), ink);
}

void Trophy(Painter& painter, Colour ink) {
    Points cup{{0.25f, 0.14f}, {0.75f, 0.14f}};
    AppendArc(cup, {0.5f, 0.38f}, 0.25f, 0.0f, kPi, 20);
    painter.FillPolygon(RoundCorners(cup, 0.03f), ink);
    painter.StrokeArc({0.25f, 0.3f}, 0.12f, kPi * 0.5f, kPi * 1.5f, 0.07f, ink);
    painter.StrokeArc({0.75f, 0.3f}, 0.12f, -kPi * 0.5f, kPi * 0.5f, 0.07f, ink);
    painter.FillRect({{0.45f, 0.6f}, {0.1f, 0.16f}}, ink);
    painter.FillRoundedRect({{0.28f, 0.74f}, {0.44f, 0.12f}}, 0.04f, ink);
}

void Home(Painter& painter, Colour ink) {
    const Points house{{0.5f, 0.1f},  {0.92f, 0.48f}, {0.8f, 0.48f}, {0.8f, 0.88f},
                       {0.6f, 0.88f}, {0.6f, 0.64f},  {0.4f, 0.64f}, {0.4f, 0.88f},
                       {0.2f, 0.88f}, {0.2f, 0.48f},  {0.08f, 0.48f}};
    painter.FillPolygon(RoundCorners(house, 0.04f), ink);
}

void Replay(Painter& painter, Colour ink) {
    // A circle going clockwise with a gap at the upper right; the head sits at the top of the
    // circle, pointing on into the gap.
    const Vec2 centre{0.5f, 0.53f};
    const float radius = 0.31f;
    const float to = -kPi * 0.5f - 0.1f;
    const float from = to - 2.0f * kPi + 1.45f;
    painter.StrokeArc(centre, radius, from, to, 0.11f, ink);
    const Vec2 end = Polar(centre, radius, to);
    const Vec2 onwards{-std::sin(to), std::cos(to)};
    const Vec2 out{std::cos(to), std::sin(to)};
    const Points head{end + onwards * 0.24f, end + out * 0.17f - onwards * 0.03f,
                      end - out * 0.17f - onwards * 0.03f};
    painter.FillPolygon(RoundCorners(head, 0.025f), ink);
}

void Back(Painter& painter, Colour ink) {
    Stroke(painter, {{0.84f, 0.5f}, {0.2f, 0.5f}}, 0.11f, ink);
    Stroke(painter, {{0.46f, 0.22f}, {0.18f, 0.5f}, {0.46f, 0.78f}}, 0.11f, ink);
}

struct Picture {
    std::string_view id;
    float share;  // of the image's smaller side
    void (*draw)(Painter&, Colour);
};

constexpr std::array kPictures{
    // The four operators at one size.
    Picture{look::kPlus, 0.5f, Plus},         Picture{look::kMinus, 0.5f, Minus},
    Picture{look::kTimes, 0.5f, Times},       Picture{look::kDivide, 0.5f, Divide},
    Picture{look::kPlay, 0.46f, Play},        Picture{look::kSun, 0.52f, Sun},
    Picture{look::kMoon, 0.46f, Moon},        Picture{look::kSoundOn, 0.5f, SoundOn},
    Picture{look::kSoundOff, 0.5f, SoundOff}, Picture{look::kRate, 0.52f, Star},
    Picture{look::kBest, 0.5f, Trophy},       Picture{look::kHome, 0.48f, Home},
    Picture{look::kReplay, 0.5f, Replay},     Picture{look::kBack, 0.44f, Back},
};

}  // namespace

Colour PictureInk(Colour fill) {
    const float light = 0.299f * fill.r + 0.587f * fill.g + 0.114f * fill.b;
    return fill.a > 0.0f && light > 0.75f ? look::kInk : look::kWhite;
}

bool DrawPicture(std::string_view picture, Painter& painter, Rect box, Colour fill) {
    for (const Picture& p : kPictures) {
        if (p.id == picture) {
            const float side = std::min(box.size.x, box.size.y) * p.share;
            const Rect square{box.centre() - Vec2{side, side} * 0.5f, {side, side}};
            painter.PushTransform(UnitSquareIn(square));
            p.draw(painter, PictureInk(fill));
            painter.PopTransform();
            return true;
        }
    }
    return false;
}

PictureLibrary GamePictures() {
    return &DrawPicture;
}

}  // namespace snapsum

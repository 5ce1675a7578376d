// Small value types of the layout canvas: points, rectangles, colours and the similarity
// transforms that animations apply.
#pragma once

#include <cstdint>

namespace snapsum {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};

// x grows to the right, y grows downwards.
struct Rect {
    Vec2 min;
    Vec2 size;

    constexpr Vec2 max() const { return min + size; }
    constexpr Vec2 centre() const { return min + size * 0.5f; }
    constexpr bool Contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// RGBA, each channel 0..1.
struct Colour {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    // From 8-bit channels: each channel is an exact multiple of 1/255.
    static constexpr Colour Bytes(int r, int g, int b, int a = 255) {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
    }
    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

// p -> p * scale + offset.
struct Similarity {
    float scale = 1.0f;
    Vec2 offset;

    constexpr Vec2 Apply(Vec2 p) const { return p * scale + offset; }
    constexpr Rect Apply(Rect r) const { return {Apply(r.min), r.size * scale}; }
    // this after inner: first inner, then this.
    constexpr Similarity After(Similarity inner) const {
        return {scale * inner.scale, Apply(inner.offset)};
    }
};

}  // namespace snapsum

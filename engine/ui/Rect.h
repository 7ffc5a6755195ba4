#pragma once
#include "engine/math/MathTypes.h"

namespace engine {

// An axis-aligned rectangle: position of the bottom-left corner and size.
struct Rect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// An 8-bit colour, as laid-out text keeps its vertex colours.
struct Color32 {
    unsigned char r = 255;
    unsigned char g = 255;
    unsigned char b = 255;
    unsigned char a = 255;
    bool operator==(const Color32&) const = default;

    // Clamped to 0..1, times 255, rounded half to even.
    static Color32 FromColor(const Vec4& c);
    Vec4 ToColor() const { return Vec4(r, g, b, a) / 255.f; }
};

}  // namespace engine

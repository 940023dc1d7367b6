#pragma once
// Small 2D math for drawing: points, affine maps, object transforms and the world-to-screen view.
// World and sprite spaces are y-up with angles in degrees counter-clockwise; the screen is
// SDL's y-down pixel space.
#include <cmath>

#include "platform/core/math.h"

namespace eng::render {

using Vec2 = eng::Vector2;
using eng::Affine2;

constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// z of the 3D cross product: > 0 when b turns left (counter-clockwise) from a.
constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float Length(Vec2 v) { return std::sqrt(Dot(v, v)); }
inline Vec2 Normalized(Vec2 v) {
    float l = Length(v);
    return l > 0 ? v / l : Vec2{};
}
// Quarter turn counter-clockwise.
constexpr Vec2 Perp(Vec2 v) { return {-v.y, v.x}; }
inline Vec2 Rotated(Vec2 v, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

constexpr float kPi = 3.14159265358979323846f;
constexpr float DegToRad(float deg) { return deg * (kPi / 180.0f); }

// Where an object sits: position in world units, rotation in degrees counter-clockwise,
// scale (negative to mirror).
struct Transform2D {
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};

    Affine2 Matrix() const { return Affine2::TRS(position, rotation, scale); }
};

// Maps a y-up space onto the screen (SDL pixels, y down, origin top-left of the logical frame).
struct View2D {
    Affine2 toScreen;

    // World units around `center`, `pixelsPerUnit` screen pixels per unit.
    static View2D Camera(Vec2 center, float pixelsPerUnit, Vec2 viewport = {1280, 720}) {
        return {Affine2{pixelsPerUnit, 0, 0, -pixelsPerUnit, viewport.x * 0.5f - center.x * pixelsPerUnit,
                        viewport.y * 0.5f + center.y * pixelsPerUnit}};
    }
    // UI canvas: one unit is one pixel, origin at the bottom-left corner, y up.
    static View2D Canvas(float viewportHeight = 720) { return {Affine2{1, 0, 0, -1, 0, viewportHeight}}; }
};

}  // namespace eng::render

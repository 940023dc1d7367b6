#pragma once
// Small 2D math for drawing: points, affine maps, object transforms and the world-to-screen view.
// World and sprite spaces are y-up with angles in degrees counter-clockwise; the screen is
// SDL's y-down pixel space.
#include <cmath>

namespace eng::render {

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
};

constexpr float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// z of the 3D cross product: > 0 when b turns left (counter-clockwise) from a.
constexpr float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
inline float Length(Vec2 v) {
    return std::sqrt(Dot(v, v));
}
inline Vec2 Normalized(Vec2 v) {
    float l = Length(v);
    return l > 0 ? v / l : Vec2{};
}
// Quarter turn counter-clockwise.
constexpr Vec2 Perp(Vec2 v) {
    return {-v.y, v.x};
}
inline Vec2 Rotated(Vec2 v, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

constexpr float kPi = 3.14159265358979323846f;
constexpr float DegToRad(float deg) {
    return deg * (kPi / 180.0f);
}

// x' = a*x + c*y + tx,  y' = b*x + d*y + ty
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float Determinant() const { return a * d - b * c; }

    // (*this * o).Apply(p) == this->Apply(o.Apply(p))
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    static constexpr Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 Rotate(float degrees) {
        float r = DegToRad(degrees);
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Scale, then rotate, then translate.
    static Affine2 TRS(Vec2 position, float degrees, Vec2 scale) {
        Affine2 m = Rotate(degrees) * Scale(scale);
        m.tx = position.x;
        m.ty = position.y;
        return m;
    }
};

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

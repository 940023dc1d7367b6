#include "platform/render/sprite.h"

#include <algorithm>

namespace eng::render {

namespace {

// Glow falloff: brightness at fractions of the radius. Steeper than linear near the edge so
// the halo reads as light, not as a second outline.
constexpr float kGlowAt[] = {0.0f, 0.15f, 0.4f, 1.0f};
constexpr float kGlowLevel[] = {1.0f, 0.55f, 0.2f, 0.0f};

SDL_Color GlowColor(const Glow& g, float level) {
    Color c = g.color;
    c.a = std::clamp(c.a * g.strength * level, 0.0f, 1.0f);
    return c.ToSDL();
}

// Outward (sign +1) or inward (sign -1) halo starting at `from` along a closed loop, at most
// `limit` deep.
void AddGlowBand(MeshBuilder& b, const OffsetLoop& loop, const Glow& g, float from, float sign, float limit) {
    float reach = std::min(g.radius, limit);
    if (reach <= 0) return;
    BandStop stops[4];
    for (int i = 0; i < 4; ++i) stops[i] = {from + sign * reach * kGlowAt[i], GlowColor(g, kGlowLevel[i])};
    b.SetBlend(Blend::Add);
    AddBand(b, loop, stops);
}

void AddSolidBand(MeshBuilder& b, const OffsetLoop& loop, float d0, float d1, SDL_Color c) {
    BandStop stops[] = {{d0, c}, {d1, c}};
    AddBand(b, loop, stops);
}

void BuildClosedShape(MeshBuilder& b, const Shape& s, const std::vector<Vec2>& boundary, bool fan) {
    OffsetLoop loop = ClosedOffsetLoop(boundary, s.join);
    float ow = s.outline ? s.outlineWidth : 0;
    if (s.glow) AddGlowBand(b, loop, *s.glow, ow * 0.5f, +1, s.glow->radius);
    if (s.fill) {
        b.SetBlend(s.blend);
        if (fan)
            AddFan(b, s.center, boundary, s.fill->ToSDL());
        else
            AddPolygonFill(b, boundary, s.fill->ToSDL());
    }
    if (s.outline && ow > 0) {
        b.SetBlend(s.blend);
        AddSolidBand(b, loop, -ow * 0.5f, ow * 0.5f, s.outline->ToSDL());
    }
}

void BuildRing(MeshBuilder& b, const Shape& s) {
    float mid = (s.inner + s.outer) * 0.5f, half = (s.outer - s.inner) * 0.5f;
    int segments = s.segments > 0 ? s.segments : AutoSegments(s.outer);
    OffsetLoop loop = ClosedOffsetLoop(CirclePoints(s.center, mid, segments), LineJoin::Miter);
    float ow = s.outline ? s.outlineWidth : 0;
    if (s.glow) {
        AddGlowBand(b, loop, *s.glow, half + ow * 0.5f, +1, s.glow->radius);
        // Inside the hole the halo stops at the centre.
        AddGlowBand(b, loop, *s.glow, -half - ow * 0.5f, -1, std::max(0.0f, s.inner - ow * 0.5f));
    }
    if (s.fill) {
        b.SetBlend(s.blend);
        AddSolidBand(b, loop, -half, half, s.fill->ToSDL());
    }
    if (s.outline && ow > 0) {
        b.SetBlend(s.blend);
        AddSolidBand(b, loop, half - ow * 0.5f, half + ow * 0.5f, s.outline->ToSDL());
        AddSolidBand(b, loop, -half - ow * 0.5f, -half + ow * 0.5f, s.outline->ToSDL());
    }
}

void BuildLine(MeshBuilder& b, const Shape& s) {
    float half = s.width * 0.5f;
    float ow = s.outline ? s.outlineWidth : 0;
    if (s.closed) {
        OffsetLoop loop = ClosedOffsetLoop(s.points, s.join);
        if (s.glow) {
            AddGlowBand(b, loop, *s.glow, half + ow, +1, s.glow->radius);
            AddGlowBand(b, loop, *s.glow, -half - ow, -1, s.glow->radius);
        }
        if (s.outline && ow > 0) {
            b.SetBlend(s.blend);
            AddSolidBand(b, loop, half, half + ow, s.outline->ToSDL());
            AddSolidBand(b, loop, -half - ow, -half, s.outline->ToSDL());
        }
        if (s.fill) {
            b.SetBlend(s.blend);
            AddSolidBand(b, loop, -half, half, s.fill->ToSDL());
        }
        return;
    }
    OffsetLoop loop = OpenOffsetLoop(s.points, s.join, s.cap);
    if (s.glow) {
        // Square ends on a halo look cut off; the halo always rounds its ends.
        OffsetLoop soft = s.cap == LineCap::Round ? loop : OpenOffsetLoop(s.points, s.join, LineCap::Round);
        AddGlowBand(b, soft, *s.glow, half + ow, +1, s.glow->radius);
    }
    // The outline sits under the line so the line's own colour stays whole.
    if (s.outline && ow > 0) {
        b.SetBlend(s.blend);
        AddSolidBand(b, loop, 0, half + ow, s.outline->ToSDL());
    }
    if (s.fill) {
        b.SetBlend(s.blend);
        AddSolidBand(b, loop, 0, half, s.fill->ToSDL());
    }
}

void Grow(Rect2& r, Vec2 p) {
    if (r.Empty()) {
        r = {p, p};
        return;
    }
    r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
    r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
}

}  // namespace

Mesh BuildSpriteMesh(const std::vector<Shape>& shapes) {
    Mesh mesh;
    MeshBuilder b(mesh);
    for (const Shape& s : shapes) {
        switch (s.kind) {
            case ShapeKind::Polygon: {
                std::vector<Vec2> pts = WithoutRepeats(s.points, true);
                if (pts.size() >= 3) BuildClosedShape(b, s, pts, false);
                break;
            }
            case ShapeKind::Circle: {
                if (s.radius <= 0) break;
                int segments = s.segments > 0 ? s.segments : AutoSegments(s.radius);
                BuildClosedShape(b, s, CirclePoints(s.center, s.radius, segments), true);
                break;
            }
            case ShapeKind::Ring:
                if (s.outer > s.inner && s.inner >= 0) BuildRing(b, s);
                break;
            case ShapeKind::Line:
                if (s.points.size() >= 2 && s.width > 0) BuildLine(b, s);
                break;
        }
    }
    return mesh;
}

Rect2 ShapeBounds(const std::vector<Shape>& shapes) {
    Rect2 r{{1, 1}, {0, 0}};
    for (const Shape& s : shapes) {
        switch (s.kind) {
            case ShapeKind::Polygon:
                for (Vec2 p : s.points) Grow(r, p);
                break;
            case ShapeKind::Line:
                for (Vec2 p : s.points) {
                    Grow(r, p - Vec2{s.width * 0.5f, s.width * 0.5f});
                    Grow(r, p + Vec2{s.width * 0.5f, s.width * 0.5f});
                }
                break;
            case ShapeKind::Circle:
                Grow(r, s.center - Vec2{s.radius, s.radius});
                Grow(r, s.center + Vec2{s.radius, s.radius});
                break;
            case ShapeKind::Ring:
                Grow(r, s.center - Vec2{s.outer, s.outer});
                Grow(r, s.center + Vec2{s.outer, s.outer});
                break;
        }
    }
    return r;
}

const Mesh& Sprite::Geometry() const {
    if (!mesh_) mesh_ = std::make_shared<const Mesh>(BuildSpriteMesh(shapes));
    return *mesh_;
}

Affine2 Sprite::LocalToObject() const {
    float k = pixelsPerUnit > 0 ? 1.0f / pixelsPerUnit : 1.0f;
    return Affine2::Scale({k, k}) * Affine2::Translate(-pivot);
}

Rect2 Sprite::Bounds() const {
    if (IsImage()) return {{0, 0}, {static_cast<float>(rect.w), static_cast<float>(rect.h)}};
    return Geometry().bounds;
}

}  // namespace eng::render

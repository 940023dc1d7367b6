/*
 * Turns lists of vector shapes into triangle meshes and answers questions about a sprite's scale
 * and extent. BuildSpriteMesh takes the settings for a detail level, passes over shapes too
 * degenerate to draw, and hands the rest to a builder for closed shapes, rings or lines. Those
 * builders make an offset loop from the shape's path and lay coloured bands at signed distances
 * from it. Later triangles cover earlier ones, so the order of calls inside a builder decides what
 * lies on top. Sprite::Geometry keeps one finished mesh per level.
 */
#include "platform/render/sprite.h"

#include <algorithm>

namespace eng::render {

namespace {

struct Tessellation {
    float segmentScale;  // circles: segments as for a circle this much smaller
    int minSegments;
    float roundStep;  // degrees per step of round joins and caps
    // Glow falloff: brightness at fractions of the radius. Steeper than linear near the edge
    // so the halo reads as light, not as a second outline.
    std::vector<float> glowAt, glowLevel;
};

// Rows are picked by the enum's value, so they must stay in the order Full, Medium, Low. In each
// row glowAt and glowLevel need equal lengths, since AddGlowBand walks them with one index.
const Tessellation& TessellationFor(Detail d) {
    static const Tessellation levels[kDetailLevels] = {
        {1.0f, 12, 15.0f, {0.0f, 0.15f, 0.4f, 1.0f}, {1.0f, 0.55f, 0.2f, 0.0f}},
        {0.4f, 10, 30.0f, {0.0f, 1.0f}, {0.9f, 0.0f}},
        {0.15f, 8, 45.0f, {0.0f, 1.0f}, {0.8f, 0.0f}},
    };
    return levels[static_cast<int>(d)];
}

// Clamping after the multiplication is what widens the core at high strength: an opaque colour at
// strength 2 turns Full's levels 1, 0.55, 0.2, 0 into 1, 1, 0.4, 0.
SDL_Color GlowColor(const Glow& g, float level) {
    Color c = g.color;
    c.a = std::clamp(c.a * g.strength * level, 0.0f, 1.0f);
    return c.ToSDL();
}

// Outward (sign +1) or inward (sign -1) halo starting at `from` along a closed loop, at most
// `limit` deep.
void AddGlowBand(MeshBuilder& b, const Tessellation& t, const OffsetLoop& loop, const Glow& g, float from,
                 float sign, float limit) {
    // A smaller limit compresses the whole gradient instead of cutting it off, so the halo still
    // fades to zero at its end.
    float reach = std::min(g.radius, limit);
    if (reach <= 0) return;
    // Sized for the longest falloff in the table, Full's four entries; a level with more needs a
    // larger array.
    BandStop stops[4];
    size_t n = t.glowAt.size();
    // With from = 2, reach = 10 and sign = +1, Full puts its stops at 2, 3.5, 6 and 12.
    for (size_t i = 0; i < n; ++i)
        stops[i] = {from + sign * reach * t.glowAt[i], GlowColor(g, t.glowLevel[i])};
    b.SetBlend(Blend::Add);
    AddBand(b, loop, std::span<const BandStop>(stops, n));
}

// A halo spreads round every corner; a mitred one would grow spikes at sharp corners.
OffsetLoop HaloLoop(const OffsetLoop& body, const std::vector<Vec2>& boundary, LineJoin join,
                    const Tessellation& t) {
    return join == LineJoin::Round ? body : ClosedOffsetLoop(boundary, LineJoin::Round, 4.0f, t.roundStep);
}

// An automatic count shrinks with the level: radius 50 at Medium is treated as radius 20, with a
// minimum of 10 segments.
int Segments(const Shape& s, float radius, const Tessellation& t) {
    // Authored counts are part of the shape (a hexagon is a 6-segment circle): never reduced.
    return s.segments > 0 ? s.segments : AutoSegments(radius * t.segmentScale, t.minSegments);
}

void AddSolidBand(MeshBuilder& b, const OffsetLoop& loop, float d0, float d1, SDL_Color c) {
    BandStop stops[] = {{d0, c}, {d1, c}};
    AddBand(b, loop, stops);
}

// Offset 0 is the boundary itself. The outline straddles it, half inside and half outside, so the
// halo starts at half the outline's width and the outline is drawn over the fill's edge. `fan`
// fills with triangles from s.center, which suits circles; polygons take the general fill.
void BuildClosedShape(MeshBuilder& b, const Tessellation& t, const Shape& s,
                      const std::vector<Vec2>& boundary, bool fan) {
    OffsetLoop loop = ClosedOffsetLoop(boundary, s.join, 4.0f, t.roundStep);
    float ow = s.outline ? s.outlineWidth : 0;
    if (s.glow)
        AddGlowBand(b, t, HaloLoop(loop, boundary, s.join, t), *s.glow, ow * 0.5f, +1, s.glow->radius);
    if (s.fill) {
        b.SetBlend(s.blend);
        if (fan) AddFan(b, s.center, boundary, s.fill->ToSDL());
        else AddPolygonFill(b, boundary, s.fill->ToSDL());
    }
    if (s.outline && ow > 0) {
        b.SetBlend(s.blend);
        AddSolidBand(b, loop, -ow * 0.5f, ow * 0.5f, s.outline->ToSDL());
    }
}

// One loop along the middle radius carries every band. Inner 10 and outer 14 give mid 12 and half
// 2, so the fill spans -2 to 2. An outline of width 2 then straddles each edge, at 1 to 3 and -3
// to -1. The inward halo starts at -3 with a limit of 10 - 1 = 9, which ends at radius 12 - 3 - 9
// = 0.
void BuildRing(MeshBuilder& b, const Tessellation& t, const Shape& s) {
    float mid = (s.inner + s.outer) * 0.5f, half = (s.outer - s.inner) * 0.5f;
    OffsetLoop loop = ClosedOffsetLoop(CirclePoints(s.center, mid, Segments(s, s.outer, t)), LineJoin::Miter);
    float ow = s.outline ? s.outlineWidth : 0;
    if (s.glow) {
        AddGlowBand(b, t, loop, *s.glow, half + ow * 0.5f, +1, s.glow->radius);
        // Inside the hole the halo stops at the centre.
        AddGlowBand(b, t, loop, *s.glow, -half - ow * 0.5f, -1, std::max(0.0f, s.inner - ow * 0.5f));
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

void BuildLine(MeshBuilder& b, const Tessellation& t, const Shape& s) {
    float half = s.width * 0.5f;
    float ow = s.outline ? s.outlineWidth : 0;
    if (s.closed) {
        OffsetLoop loop = ClosedOffsetLoop(s.points, s.join, 4.0f, t.roundStep);
        if (s.glow) {
            OffsetLoop halo = HaloLoop(loop, s.points, s.join, t);
            AddGlowBand(b, t, halo, *s.glow, half + ow, +1, s.glow->radius);
            AddGlowBand(b, t, halo, *s.glow, -half - ow, -1, s.glow->radius);
        }
        // Unlike on closed shapes, a line's outline lies wholly outside the body: width 4 with
        // outline 1 gives bands at 2 to 3 and -3 to -2.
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
    // An open line is built from offset 0 outwards only, where the closed case needs bands of both
    // signs.
    OffsetLoop loop = OpenOffsetLoop(s.points, s.join, s.cap, 4.0f, t.roundStep);
    if (s.glow) {
        // Square ends and mitred corners on a halo look cut off or spiked: the halo is round.
        bool round = s.cap == LineCap::Round && s.join == LineJoin::Round;
        OffsetLoop soft =
            round ? loop : OpenOffsetLoop(s.points, LineJoin::Round, LineCap::Round, 4.0f, t.roundStep);
        AddGlowBand(b, t, soft, *s.glow, half + ow, +1, s.glow->radius);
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

Mesh BuildSpriteMesh(const std::vector<Shape>& shapes, Detail detail) {
    const Tessellation& t = TessellationFor(detail);
    Mesh mesh;
    MeshBuilder b(mesh);
    for (const Shape& s : shapes) {
        switch (s.kind) {
            case ShapeKind::Polygon: {
                // Corners are counted after repeats are dropped, because a polygon with fewer than
                // three left has no area to fill.
                std::vector<Vec2> pts = WithoutRepeats(s.points, true);
                if (pts.size() >= 3) BuildClosedShape(b, t, s, pts, false);
                break;
            }
            case ShapeKind::Circle: {
                if (s.radius <= 0) break;
                BuildClosedShape(b, t, s, CirclePoints(s.center, s.radius, Segments(s, s.radius, t)), true);
                break;
            }
            case ShapeKind::Ring:
                if (s.outer > s.inner && s.inner >= 0) BuildRing(b, t, s);
                break;
            case ShapeKind::Line:
                if (s.points.size() >= 2 && s.width > 0) BuildLine(b, t, s);
                break;
        }
    }
    return mesh;
}

Rect2 ShapeBounds(const std::vector<Shape>& shapes) {
    // Starts inverted, with min above max, so Grow takes the first point as both corners instead
    // of stretching from the origin. With no points to add, it is returned inverted.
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

// Each threshold belongs to the finer level: 0.6 gives Full, 0.3 gives Medium, and 0.29 gives Low.
Detail DetailForScale(float k) {
    if (k >= 0.6f) return Detail::Full;
    return k >= 0.3f ? Detail::Medium : Detail::Low;
}

// The slots are mutable so a const sprite can build on demand, and they hold shared pointers, so
// copies of a sprite share the meshes already built. Don't keep the returned reference across
// Invalidate, which empties the slots.
const Mesh& Sprite::Geometry(Detail detail) const {
    auto& mesh = meshes_[static_cast<size_t>(detail)];
    if (!mesh) mesh = std::make_shared<const Mesh>(BuildSpriteMesh(shapes, detail));
    return *mesh;
}

// Moves the pivot to the origin before scaling, so the pivot lands on the object's position at any
// scale. With pivot (50, 50) and 100 pixels per unit, (150, 50) becomes (1, 0). A zero or negative
// pixelsPerUnit falls back to a scale of 1, avoiding a division by zero.
Affine2 Sprite::LocalToObject() const {
    float k = pixelsPerUnit > 0 ? 1.0f / pixelsPerUnit : 1.0f;
    return Affine2::Scale({k, k}) * Affine2::Translate(-pivot);
}

// An image's extent starts at (0, 0) wherever its rectangle lies in the sheet. For shapes the
// first call may have to tessellate the Full level.
Rect2 Sprite::Bounds() const {
    if (IsImage()) return {{0, 0}, {static_cast<float>(rect.w), static_cast<float>(rect.h)}};
    return Geometry().bounds;
}

}  // namespace eng::render

/*
 * Geometry and drawing helpers for UI elements: outlines, neon shapes, partial fills, mesh
 * clipping and the calls that hand the result to the painter, the text renderer or SDL. Shapes are
 * built in element space, where y points up, and the context's toScreen transform is applied when
 * drawing. A partial fill is a list of convex polygons from FillRegion, which can be filled flat,
 * textured, or used to cut an existing mesh. Callers with a MeshCache first ask Stale, rebuild the
 * mesh if told to, and then draw the cache.
 */
#include "platform/ui/ui_draw.h"

#include <algorithm>
#include <cmath>

#include "platform/render/frame_gate.h"

namespace eng {

// The determinant is the factor by which areas grow, so its root is one average length scale:
// stretching by 4 across and 1 up gives 2. fabs covers mirrored transforms, whose determinant is
// negative.
float UIDrawContext::Scale() const { return std::sqrt(std::fabs(toScreen.Determinant())); }

// All four corners are needed because a rotation or flip can make any of them the extreme one. The
// result is the upright box around the transformed rectangle, larger than the rectangle itself
// when it is rotated.
SDL_FRect UIDrawContext::ScreenBox(const Rect& r) const {
    render::Vec2 c[4] = {toScreen.Apply({r.xMin(), r.yMin()}), toScreen.Apply({r.xMax(), r.yMin()}),
                         toScreen.Apply({r.xMax(), r.yMax()}), toScreen.Apply({r.xMin(), r.yMax()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Caps each channel at 1 but not below: 1.5 * 0.8 = 1.2 becomes 1.
Color MultiplyCapped(Color a, Color b) {
    return {std::min(1.f, a.r * b.r), std::min(1.f, a.g * b.g), std::min(1.f, a.b * b.b),
            std::min(1.f, a.a * b.a)};
}

namespace ui_draw {

Polygon RoundedRect(const Rect& r, float radius, int steps) {
    // Half the shorter side is the largest radius at which opposite arcs don't overlap; a square
    // then becomes a circle.
    radius = std::clamp(radius, 0.f, std::min(r.width, r.height) * 0.5f);
    Polygon out;
    if (radius <= 0.01f || steps < 1) {
        out = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
        return out;
    }
    // The order matches the angles below: corner 0 sweeps from -90 to 0 degrees, corner 1 from 0
    // to 90, and so on, which gives a counter-clockwise outline with y up.
    const render::Vec2 centres[4] = {{r.xMax() - radius, r.yMin() + radius},
                                     {r.xMax() - radius, r.yMax() - radius},
                                     {r.xMin() + radius, r.yMax() - radius},
                                     {r.xMin() + radius, r.yMin() + radius}};
    // Where the straight sides vanish (a pill, a circle) neighbouring arcs meet in one point;
    // near-equal points would make the outline touch itself.
    auto add = [&](render::Vec2 p) {
        if (!out.empty() && std::fabs(out.back().x - p.x) < 0.01f && std::fabs(out.back().y - p.y) < 0.01f)
            return;
        out.push_back(p);
    };
    for (int corner = 0; corner < 4; ++corner) {
        float start = -90.f + 90.f * static_cast<float>(corner);
        // Both ends of the arc are included, so 8 steps give 9 points per corner and 36 in all.
        // For a circle of ordinary size the four shared points drop out, leaving 32.
        for (int i = 0; i <= steps; ++i) {
            float a = (start + 90.f * static_cast<float>(i) / static_cast<float>(steps)) * kDeg2Rad;
            add({centres[corner].x + std::cos(a) * radius, centres[corner].y + std::sin(a) * radius});
        }
    }
    // `add` compares only with the previous point, so the seam between the last arc and the first
    // is closed here. At least three points remain.
    while (out.size() > 3 && std::fabs(out.back().x - out.front().x) < 0.01f &&
           std::fabs(out.back().y - out.front().y) < 0.01f)
        out.pop_back();
    return out;
}

// A part that is absent, fully transparent or of zero width is left unset in the shape.
render::Shape NeonShape(Polygon points, const NeonStyle& style) {
    render::Shape s;
    s.kind = render::ShapeKind::Polygon;
    s.points = std::move(points);
    s.join = render::LineJoin::Round;
    if (style.fill && style.fill->a > 0) s.fill = (*style.fill);
    if (style.border && style.borderWidth > 0 && style.border->a > 0) {
        s.outline = (*style.border);
        s.outlineWidth = style.borderWidth;
    }
    if (style.glow && style.glowRadius > 0 && style.glow->a > 0)
        s.glow = render::Glow{(*style.glow), style.glowRadius, 1};
    return s;
}

// The new content id tells this mesh from the one before it. rebuilds_ counts rebuilds in a row,
// since a matching key in Stale sets it back to 0.
void MeshCache::Rebuilt() {
    built_ = true;
    mesh.Clear();
    content_ = render::NewContentId();
    ++rebuilds_;
}

// True means the key is stored and the mesh is already empty, so the caller must build it before
// drawing. built_ makes the first call stale even for an empty key. A NaN in the key never
// compares equal and forces a rebuild on each call.
bool MeshCache::Stale(std::initializer_list<float> key) {
    if (built_ && key.size() == key_.size() && std::equal(key.begin(), key.end(), key_.begin())) {
        rebuilds_ = 0;
        return false;
    }
    key_.assign(key.begin(), key.end());
    Rebuilt();
    return true;
}

bool MeshCache::Stale(const std::vector<float>& key) {
    if (built_ && key == key_) {
        rebuilds_ = 0;
        return false;
    }
    key_ = key;
    Rebuilt();
    return true;
}

namespace {

// Where a ray from the centre of the unit square [-1, 1]^2 at `degrees` leaves it.
render::Vec2 SquareEdge(float degrees) {
    float a = degrees * kDeg2Rad;
    float c = std::cos(a), s = std::sin(a);
    // Dividing by the larger component puts that one on a side of the square: 45 degrees gives (1,
    // 1), and 30 degrees gives about (1, 0.577).
    float m = std::max(std::fabs(c), std::fabs(s));
    return {c / m, s / m};
}

Polygon Sector(float from, float to) {
    // from < to, at most 90 degrees apart: the centre, then the edge points by angle, with the
    // square's corners (at 45 + 90k degrees) in between.
    Polygon p{{0, 0}, SquareEdge(from)};
    // First corner angle at or after `from`; the next line skips one that coincides with it, as
    // that point is already in the list. Sector(0, 90) yields (0, 0), (1, 0), (1, 1), (0, 1).
    float corner = 45.f + 90.f * std::ceil((from - 45.f) / 90.f);
    if (corner <= from + 1e-4f) corner += 90.f;
    for (; corner < to - 1e-4f; corner += 90.f) p.push_back(SquareEdge(corner));
    p.push_back(SquareEdge(to));
    return p;
}

}  // namespace

// Returns the covered part of the rectangle as convex pieces that meet only at their edges, or
// nothing for an empty rectangle or amount. For the straight fills, origin 1 grows from the
// maximum side and other values from the minimum side.
std::vector<Polygon> FillRegion(const Rect& r, FillMethod method, int origin, float amount, bool clockwise) {
    std::vector<Polygon> out;
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return out;
    auto box = [](float x0, float y0, float x1, float y1) {
        return Polygon{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    if (method == FillMethod::Horizontal) {
        float w = r.width * amount;
        out.push_back(origin == 1 ? box(r.xMax() - w, r.yMin(), r.xMax(), r.yMax())
                                  : box(r.xMin(), r.yMin(), r.xMin() + w, r.yMax()));
        return out;
    }
    if (method == FillMethod::Vertical) {
        float h = r.height * amount;
        out.push_back(origin == 1 ? box(r.xMin(), r.yMax() - h, r.xMax(), r.yMax())
                                  : box(r.xMin(), r.yMin(), r.xMax(), r.yMin() + h));
        return out;
    }
    if (amount >= 1) {
        out.push_back(box(r.xMin(), r.yMin(), r.xMax(), r.yMax()));
        return out;
    }
    // Radial start angles with y up: bottom, right, top, left.
    static const float kStart[4] = {-90.f, 0.f, 90.f, 180.f};
    float start = kStart[std::clamp(origin, 0, 3)];
    float sweep = 360.f * amount;
    // Clockwise fills are also listed by rising angle, ending at the start angle. Origin 2,
    // clockwise, amount 0.3: the sweep is 108 degrees, from -18 to 90, cut into -18..72 and
    // 72..90.
    float from = clockwise ? start - sweep : start;
    float to = clockwise ? start : start + sweep;
    Vector2 c = r.center();
    Vector2 half{r.width * 0.5f, r.height * 0.5f};
    // Pieces of at most 90 degrees stay convex, which ClipConvex and the triangle fans rely on; a
    // single sector of more than 180 degrees would not be.
    for (float a = from; a < to - 1e-4f; a += 90.f) {
        Polygon unit = Sector(a, std::min(a + 90.f, to));
        Polygon p;
        // Angles are measured on the unit square and then stretched, so 45 degrees meets the
        // rectangle's corner whatever its proportions.
        for (auto v : unit) p.push_back({c.x + v.x * half.x, c.y + v.y * half.y});
        out.push_back(std::move(p));
    }
    return out;
}

namespace {

// Colour channels are kept as floats from 0 to 255, so repeated cuts don't add up rounding errors.
struct ClipVertex {
    render::Vec2 p;
    float c[4];
};

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
    ClipVertex v;
    v.p = a.p + (b.p - a.p) * t;
    for (int i = 0; i < 4; ++i) v.c[i] = a.c[i] + (b.c[i] - a.c[i]) * t;
    return v;
}

// Sutherland-Hodgman against one convex, counter-clockwise polygon.
void ClipConvex(std::vector<ClipVertex>& poly, const Polygon& clip, std::vector<ClipVertex>& scratch) {
    // Each clip edge keeps the part of the polygon on its left, and the result feeds the next
    // edge. Points exactly on the edge count as inside.
    for (size_t e = 0; e < clip.size() && !poly.empty(); ++e) {
        render::Vec2 a = clip[e], b = clip[(e + 1) % clip.size()];
        render::Vec2 edge = b - a;
        auto inside = [&](render::Vec2 p) { return render::Cross(edge, p - a) >= 0; };
        scratch.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const ClipVertex& cur = poly[i];
            const ClipVertex& nxt = poly[(i + 1) % poly.size()];
            bool ci = inside(cur.p), ni = inside(nxt.p);
            if (ci) scratch.push_back(cur);
            if (ci != ni) {
                float dc = render::Cross(edge, cur.p - a), dn = render::Cross(edge, nxt.p - a);
                // The two distances lie on different sides of the edge, so the divisor can't be
                // zero. With dc = 3 and dn = -1 the cut is at t = 0.75.
                float t = dc / (dc - dn);
                scratch.push_back(Lerp(cur, nxt, t));
            }
        }
        poly.swap(scratch);
    }
}

Polygon CounterClockwise(Polygon p) {
    if (render::SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    return p;
}

}  // namespace

// `m` takes the mesh's positions into the space of `region`, and the output stays in that space.
// Pieces must be convex and should not overlap, since each is clipped on its own and an overlap
// would be emitted twice.
void ClipMesh(const render::Mesh& src, const render::Affine2& m, const std::vector<Polygon>& region,
              render::Mesh& out) {
    std::vector<Polygon> ccw;
    // ClipConvex takes the left of each edge as inside, so a clockwise piece would clip everything
    // away.
    for (auto& p : region) ccw.push_back(CounterClockwise(p));
    render::MeshBuilder b(out);
    std::vector<ClipVertex> poly, scratch;
    for (const render::MeshRun& run : src.runs) {
        b.SetBlend(run.blend);
        const int end = std::min(run.firstIndex + run.indexCount, static_cast<int>(src.indices.size()));
        // An incomplete triple at the end of a run is skipped.
        for (int i = run.firstIndex; i + 2 < end; i += 3) {
            ClipVertex tri[3];
            for (int k = 0; k < 3; ++k) {
                int idx = src.indices[i + k];
                tri[k].p = m.Apply(src.positions[idx]);
                SDL_Color c = src.colors[idx];
                tri[k].c[0] = c.r;
                tri[k].c[1] = c.g;
                tri[k].c[2] = c.b;
                tri[k].c[3] = c.a;
            }
            for (const Polygon& piece : ccw) {
                poly.assign(tri, tri + 3);
                ClipConvex(poly, piece, scratch);
                if (poly.size() < 3) continue;
                int first = -1;
                for (size_t k = 0; k < poly.size(); ++k) {
                    SDL_Color c{static_cast<Uint8>(std::lround(poly[k].c[0])),
                                static_cast<Uint8>(std::lround(poly[k].c[1])),
                                static_cast<Uint8>(std::lround(poly[k].c[2])),
                                static_cast<Uint8>(std::lround(poly[k].c[3]))};
                    int v = b.Vertex(poly[k].p, c);
                    if (first < 0) first = v;
                    else if (k >= 2) b.Triangle(first, v - 1, v);
                }
            }
        }
    }
}

// Fans each polygon from its first point, which fills it correctly when it is convex.
void AddPolygons(render::Mesh& out, const std::vector<Polygon>& polys, Color color) {
    render::MeshBuilder b(out);
    SDL_Color c = color.ToSDL();
    for (const Polygon& p : polys) {
        if (p.size() < 3) continue;
        int first = b.Vertex(p[0], c);
        int prev = b.Vertex(p[1], c);
        for (size_t i = 2; i < p.size(); ++i) {
            int v = b.Vertex(p[i], c);
            b.Triangle(first, prev, v);
            prev = v;
        }
    }
}

// `src` is in texels of a `tw` by `th` texture and spans the whole of `r`; the polygons only
// choose which part of the picture shows.
void DrawTexturedPolygons(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, int tw, int th,
                          const Rect& r, const std::vector<Polygon>& polys, Color tint,
                          const render::Affine2& toScreen) {
    if (!renderer || !texture || tw <= 0 || th <= 0 || r.width <= 0 || r.height <= 0) return;
    SDL_Color c = tint.ToSDL();
    if (c.a == 0) return;
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    float u0 = static_cast<float>(src.x) / tw, u1 = static_cast<float>(src.x + src.w) / tw;
    float v0 = static_cast<float>(src.y) / th, v1 = static_cast<float>(src.y + src.h) / th;
    for (const Polygon& p : polys) {
        if (p.size() < 3) continue;
        int base = static_cast<int>(verts.size());
        for (auto q : p) {
            // Texture coordinates come from the position before toScreen, so the picture turns and
            // scales with the element.
            float tx = (q.x - r.xMin()) / r.width, ty = (q.y - r.yMin()) / r.height;
            render::Vec2 s = toScreen.Apply(q);
            // Element space is y up, texels y down.
            verts.push_back({{s.x, s.y}, c, {u0 + (u1 - u0) * tx, v1 + (v0 - v1) * ty}});
        }
        // Indices are offset by `base` because all polygons share one vertex list and one draw
        // call. Four points give (0, 1, 2) and (0, 2, 3).
        for (size_t i = 2; i < p.size(); ++i) {
            idx.push_back(base);
            idx.push_back(base + static_cast<int>(i) - 1);
            idx.push_back(base + static_cast<int>(i));
        }
    }
    if (idx.empty()) return;
    // The tint travels in the vertex colours, so the texture's own modulation is set to neutral.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    render::FrameGate::Geometry(renderer, texture, verts.data(), static_cast<int>(verts.size()), idx.data(),
                                static_cast<int>(idx.size()));
}

void DrawMesh(UIDrawContext& ctx, const render::Mesh& mesh, Color tint) {
    if (mesh.Empty() || tint.a <= 0) return;
    ctx.painter.DrawMesh(mesh, ctx.toScreen, tint);
}

void DrawMesh(UIDrawContext& ctx, const MeshCache& cache, Color tint) {
    if (cache.mesh.Empty() || tint.a <= 0) return;
    // The content id is passed only for a mesh that has settled; while it keeps changing, an id
    // would stand for a mesh about to be replaced.
    if (cache.changing()) ctx.painter.DrawMesh(cache.mesh, ctx.toScreen, tint);
    else ctx.painter.DrawMesh(cache.content(), cache.mesh, ctx.toScreen, tint);
}

void DrawCaption(UIDrawContext& ctx, const std::string& text, const Rect& box, float fontSize, Color color,
                 render::HAlign align) {
    if (text.empty() || color.a <= 0) return;
    // The text is laid out in a screen-space box, so the font size must be scaled to match: 24 at
    // scale 0.5 becomes 12. Sizes that round to less than 4 are not drawn.
    int size = static_cast<int>(std::lround(fontSize * ctx.Scale()));
    if (size < 4) return;
    render::Label label;
    label.text = text;
    label.fontSize = size;
    label.color = color;
    label.hAlign = align;
    label.vAlign = render::VAlign::Middle;
    label.wrap = false;
    label.richText = false;
    ctx.text.Draw(label, ctx.ScreenBox(box));
}

}  // namespace ui_draw
}  // namespace eng

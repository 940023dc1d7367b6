/*
 * Turns the tile map on the same object into one mesh plus a list of sprite stamps, and draws both
 * through the object's world matrix. Geometry compares the map and the look with the copy kept
 * from the last build and runs Build only when they differ. Build appends its passes in drawing
 * order, all reading the map through Cells, and refills the stamps as well, so Draw has to call
 * Geometry before it goes through them. Row 0 is the top row, while y grows upward.
 */
#include "platform/graphics/tilemap_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/painter.h"
#include "platform/render/sprite_library.h"
#include "platform/render/tessellate.h"
#include "platform/core/transform.h"

namespace eng {

PURRO_REGISTER_COMPONENT(TilemapRenderer)

namespace {

render::Vec2 V(Vector2 v) { return {v.x, v.y}; }

SDL_Color Sdl(Color c) { return c.ToSDL(); }

// Brightens or darkens the colour channels, capped at 1, and replaces the alpha instead of scaling
// it.
Color Scaled(Color c, float k, float alpha) {
    return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), alpha};
}

// Order counts: the same entries in another order are taken as a change and cause a rebuild.
bool SameLegend(const std::vector<TileLegendEntry>& a, const std::vector<TileLegendEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].character != b[i].character || a[i].kind != b[i].kind ||
            a[i].sprite.path != b[i].sprite.path || !(a[i].color == b[i].color))
            return false;
    return true;
}

// Corners go around the quad, which is split along p0 to p2. Different colours at the corners give
// the gradients of bodies, glows and rims.
void Quad(render::MeshBuilder& b, render::Vec2 p0, render::Vec2 p1, render::Vec2 p2, render::Vec2 p3,
          SDL_Color c0, SDL_Color c1, SDL_Color c2, SDL_Color c3) {
    int i0 = b.Vertex(p0, c0), i1 = b.Vertex(p1, c1), i2 = b.Vertex(p2, c2), i3 = b.Vertex(p3, c3);
    b.Triangle(i0, i1, i2);
    b.Triangle(i0, i2, i3);
}

void Rect(render::MeshBuilder& b, render::Vec2 lo, render::Vec2 hi, SDL_Color c) {
    Quad(b, lo, {hi.x, lo.y}, hi, {lo.x, hi.y}, c, c, c, c);
}

}  // namespace

TileMap* TilemapRenderer::tileMap() const { return gameObject()->GetComponent<TileMap>(); }

// Holds what the mesh and stamps are built from. A new setting that Build reads must be added here
// and to the comparison in Geometry, or changing it leaves the old mesh on screen.
TilemapRenderer::Look TilemapRenderer::Current(const TileMap& map) const {
    Look l;
    l.rows = map.rows();
    l.legend = map.legend();
    l.tileSize = map.tileSize();
    l.origin = map.origin() + map.offset();
    l.solid = solidColor_;
    l.oneWay = oneWayColor_;
    l.decoration = decorationColor_;
    l.shade = bodyShade_;
    l.rim = rimWidth_;
    l.glowWidth = glowWidth_;
    l.glowStrength = glowStrength_;
    l.seams = cellSeams_;
    return l;
}

Color TilemapRenderer::ColorOf(const TileMap& map, int column, int row, TileKind kind) const {
    const TileLegendEntry* e = map.EntryAt(column, row);
    // White counts as "no colour given", so a legend entry cannot ask for white tiles this way;
    // they get the colour of their kind.
    if (e && !(e->color == Color::White())) return e->color;
    switch (kind) {
        case TileKind::OneWay: return oneWayColor_;
        case TileKind::Decoration: return decorationColor_;
        default: return solidColor_;
    }
}

const render::Mesh& TilemapRenderer::Geometry() {
    TileMap* map = tileMap();
    if (!map) {
        mesh_.Clear();
        // Forces a build when a map comes back, even one equal to the last one built.
        hasMesh_ = false;
        return mesh_;
    }
    // Compared field by field each frame; copied only when something changed.
    bool same = hasMesh_ && built_.rows == map->rows() && SameLegend(built_.legend, map->legend()) &&
                built_.tileSize == map->tileSize() && built_.origin == map->origin() + map->offset() &&
                built_.solid == solidColor_ && built_.oneWay == oneWayColor_ &&
                built_.decoration == decorationColor_ && built_.shade == bodyShade_ &&
                built_.rim == rimWidth_ && built_.glowWidth == glowWidth_ &&
                built_.glowStrength == glowStrength_ && built_.seams == cellSeams_;
    if (!same) {
        built_ = Current(*map);
        Build(*map);
        hasMesh_ = true;
    }
    return mesh_;
}

// The map's cells as the steps of Build read them: placed by the map's offset, empty outside.
struct TilemapRenderer::Cells {
    // A reference, so a Cells must not outlive the map; Build keeps it only for its own run.
    const TileMap& map;
    int rows, cols;
    float s;  // tile size
    Vector2 off;

    explicit Cells(const TileMap& m)
        : map(m), rows(m.rowCount()), cols(m.columnCount()), s(m.tileSize()), off(m.offset()) {}
    TileRect rect(int c, int r) const {
        TileRect t = map.CellRect(c, r);
        return TileRect{t.min + off, t.max + off};
    }
    TileKind kind(int c, int r) const {
        // Makes neighbours outside the map count as open, so blocks on the border get edges, and
        // lets callers ask for row -1 or column -1 without checks.
        if (c < 0 || r < 0 || c >= cols || r >= rows) return TileKind::Empty;
        return map.KindAt(c, r);
    }
    // Has no range check of its own: callers test kind() first, which rules out cells outside the
    // map. Null means the tile has no sprite path or the library gave none, and the tile is then
    // drawn as a shape.
    const render::Sprite* spriteOf(int c, int r) const {
        const TileLegendEntry* e = map.EntryAt(c, r);
        if (!e || e->sprite.path.empty()) return nullptr;
        return RenderSystem::Sprites().GetSprite(e->sprite.path);
    }
    // A neon block is drawn where a solid tile has no sprite of its own.
    bool block(int c, int r) const { return kind(c, r) == TileKind::Solid && !spriteOf(c, r); }
};

// An edge of a block that faces open space.
struct TilemapRenderer::Edge {
    render::Vec2 a, b, out;  // a to b, outward normal
    Color color;
};

// Starts from empty, since each pass only appends. The order is what covers what: glows lie over
// the bodies, and rims are laid over the glows.
void TilemapRenderer::Build(const TileMap& map) {
    mesh_.Clear();
    meshStamp_.Renew();
    stamps_.clear();
    render::MeshBuilder b(mesh_);
    const Cells cells(map);
    AddBodies(b, cells);
    // Found once and shared, so glow and rim follow exactly the same edges.
    const std::vector<Edge> edges = OpenEdges(cells);
    AddGlow(b, cells, edges);
    AddRims(b, cells, edges);
    AddOneWays(b, cells);
    AddLamps(b, cells);
    CollectStamps(cells);
}

// Bodies: dark faces on lit seams, like the traces of a circuit board; each face a little
// lighter at its top.
void TilemapRenderer::AddBodies(render::MeshBuilder& b, const Cells& cells) const {
    b.SetBlend(render::Blend::Normal);
    for (int r = 0; r < cells.rows; ++r)
        for (int c = 0; c < cells.cols; ++c) {
            if (!cells.block(c, r)) continue;
            TileRect t = cells.rect(c, r);
            Color col = ColorOf(cells.map, c, r, TileKind::Solid);
            // With the default shade of 0.16 the top is 0.2 and the bottom 0.096 of the tile's
            // colour, so a channel of 0.9 runs from 0.18 down to about 0.086.
            Color top = Scaled(col, bodyShade_ * 1.25f, 1), bottom = Scaled(col, bodyShade_ * 0.6f, 1);
            if (!cellSeams_) {
                Quad(b, V(t.min), {t.max.x, t.min.y}, V(t.max), {t.min.x, t.max.y}, Sdl(bottom), Sdl(bottom),
                     Sdl(top), Sdl(top));
                continue;
            }
            Rect(b, V(t.min), V(t.max), Sdl(Scaled(col, bodyShade_ * 2.6f, 1)));
            float in = 0.045f * cells.s;
            render::Vec2 lo{t.min.x + in, t.min.y + in}, hi{t.max.x - in, t.max.y - in};
            Quad(b, lo, {hi.x, lo.y}, hi, {lo.x, hi.y}, Sdl(bottom), Sdl(bottom), Sdl(top), Sdl(top));
        }
}

// Collects the sides of blocks whose neighbour is not a block. A neighbour drawn by its own sprite
// counts as open, as does a one-way tile. A lone block gives 4 edges, two side by side give 6.
std::vector<TilemapRenderer::Edge> TilemapRenderer::OpenEdges(const Cells& cells) const {
    std::vector<Edge> edges;
    for (int r = 0; r < cells.rows; ++r)
        for (int c = 0; c < cells.cols; ++c) {
            if (!cells.block(c, r)) continue;
            TileRect t = cells.rect(c, r);
            Color col = ColorOf(cells.map, c, r, TileKind::Solid);
            if (!cells.block(c, r - 1))
                edges.push_back({{t.min.x, t.max.y}, {t.max.x, t.max.y}, {0, 1}, col});
            if (!cells.block(c, r + 1))
                edges.push_back({{t.min.x, t.min.y}, {t.max.x, t.min.y}, {0, -1}, col});
            if (!cells.block(c - 1, r))
                edges.push_back({{t.min.x, t.min.y}, {t.min.x, t.max.y}, {-1, 0}, col});
            if (!cells.block(c + 1, r))
                edges.push_back({{t.max.x, t.min.y}, {t.max.x, t.max.y}, {1, 0}, col});
        }
    return edges;
}

// The glow outside the open edges, with the outer corners rounded off where two lit edges meet.
void TilemapRenderer::AddGlow(render::MeshBuilder& b, const Cells& cells,
                              const std::vector<Edge>& edges) const {
    const float glow = glowWidth_ * cells.s;
    // A width or strength of 0 turns off the edge strips and the corners together.
    if (!(glow > 0 && glowStrength_ > 0)) return;
    b.SetBlend(render::Blend::Add);
    for (const Edge& e : edges) {
        // Fades in two strips for a steep start and a long tail: with the defaults, alpha is 0.6
        // at the edge, 0.18 at 30% of the width and 0 at the end.
        SDL_Color edge = Sdl(e.color.WithAlpha(std::min(1.f, glowStrength_))),
                  mid = Sdl(e.color.WithAlpha(std::min(1.f, glowStrength_ * 0.3f))),
                  none = Sdl(e.color.WithAlpha(0));
        render::Vec2 m = e.out * (glow * 0.3f), f = e.out * glow;
        Quad(b, e.a, e.b, e.b + m, e.a + m, edge, edge, mid, mid);
        Quad(b, e.a + m, e.b + m, e.b + f, e.a + f, mid, mid, none, none);
    }
    for (int r = 0; r < cells.rows; ++r)
        for (int c = 0; c < cells.cols; ++c) {
            if (!cells.block(c, r)) continue;
            TileRect t = cells.rect(c, r);
            Color col = ColorOf(cells.map, c, r, TileKind::Solid);
            SDL_Color edge = Sdl(col.WithAlpha(std::min(1.f, glowStrength_))), none = Sdl(col.WithAlpha(0));
            // The strips run straight out from their edges and leave a quarter circle empty at
            // each outer corner. Two open sides that meet mark such a corner.
            bool up = !cells.block(c, r - 1), down = !cells.block(c, r + 1), left = !cells.block(c - 1, r),
                 right = !cells.block(c + 1, r);
            auto corner = [&](render::Vec2 p, render::Vec2 dx, render::Vec2 dy) {
                std::vector<render::Vec2> arc;
                // Seven points in steps of 15 degrees, from dx round to dy, make a fan of six
                // triangles. It fades directly from the edge colour to nothing, without the middle
                // stop of the strips.
                for (int i = 0; i <= 6; ++i) {
                    float a = render::kPi * 0.5f * static_cast<float>(i) / 6.f;
                    arc.push_back(p + dx * (glow * std::cos(a)) + dy * (glow * std::sin(a)));
                }
                int center = b.Vertex(p, edge);
                int prev = b.Vertex(arc[0], none);
                for (size_t i = 1; i < arc.size(); ++i) {
                    int cur = b.Vertex(arc[i], none);
                    b.Triangle(center, prev, cur);
                    prev = cur;
                }
            };
            if (up && left) corner({t.min.x, t.max.y}, {-1, 0}, {0, 1});
            if (up && right) corner({t.max.x, t.max.y}, {1, 0}, {0, 1});
            if (down && left) corner({t.min.x, t.min.y}, {-1, 0}, {0, -1});
            if (down && right) corner({t.max.x, t.min.y}, {1, 0}, {0, -1});
        }
}

// The rim inside the open edges.
void TilemapRenderer::AddRims(render::MeshBuilder& b, const Cells& cells,
                              const std::vector<Edge>& edges) const {
    const float rim = rimWidth_ * cells.s;
    if (!(rim > 0)) return;
    b.SetBlend(render::Blend::Normal);
    for (const Edge& e : edges) {
        SDL_Color bright = Sdl(Scaled(e.color, 1.0f, 1)), soft = Sdl(Scaled(e.color, 0.75f, 1));
        // Against the outward normal, so the rim lies on the block itself and does not widen its
        // outline. It dims to three quarters of the colour on its inner side.
        render::Vec2 in = e.out * (-rim);
        Quad(b, e.a, e.b, e.b + in, e.a + in, bright, bright, soft, soft);
    }
}

// One-way platforms: a thin light on the top of the tile, a faint curtain under it.
void TilemapRenderer::AddOneWays(render::MeshBuilder& b, const Cells& cells) const {
    const float s = cells.s, glow = glowWidth_ * s, rim = rimWidth_ * s;
    for (int r = 0; r < cells.rows; ++r)
        for (int c = 0; c < cells.cols; ++c) {
            // One-way tiles with a sprite are left to CollectStamps.
            if (cells.kind(c, r) != TileKind::OneWay || cells.spriteOf(c, r)) continue;
            TileRect t = cells.rect(c, r);
            Color col = ColorOf(cells.map, c, r, TileKind::OneWay);
            // At least 0.08 tile thick, so the platform stays visible with a rim width of 0. The
            // default rim of 0.09 is the larger and wins.
            float line = std::max(rim, 0.08f * s), top = t.max.y;
            b.SetBlend(render::Blend::Add);
            SDL_Color veil = Sdl(col.WithAlpha(0.22f)), none = Sdl(col.WithAlpha(0));
            // The curtain is brightest at the platform's top and fades to nothing 0.45 tile below
            // it.
            Quad(b, {t.min.x, top - 0.45f * s}, {t.max.x, top - 0.45f * s}, {t.max.x, top}, {t.min.x, top},
                 none, none, veil, veil);
            if (glow > 0 && glowStrength_ > 0) {
                SDL_Color g = Sdl(col.WithAlpha(std::min(1.f, glowStrength_)));
                // Only upward and shorter than a block's glow: 0.45 * 0.6 is 0.27 tile with the
                // default width.
                float h = glow * 0.6f;
                Quad(b, {t.min.x, top}, {t.max.x, top}, {t.max.x, top + h}, {t.min.x, top + h}, g, g, none,
                     none);
            }
            // Back to normal blending, so the line covers the curtain instead of adding to it. The
            // blend mode is set again for each tile because both kinds alternate.
            b.SetBlend(render::Blend::Normal);
            Rect(b, {t.min.x, top - line}, {t.max.x, top}, Sdl(Scaled(col, 1.0f, 1)));
        }
}

// Decorations without a sprite: a small light.
void TilemapRenderer::AddLamps(render::MeshBuilder& b, const Cells& cells) const {
    const float s = cells.s;
    for (int r = 0; r < cells.rows; ++r)
        for (int c = 0; c < cells.cols; ++c) {
            if (cells.kind(c, r) != TileKind::Decoration || cells.spriteOf(c, r)) continue;
            TileRect t = cells.rect(c, r);
            Color col = ColorOf(cells.map, c, r, TileKind::Decoration);
            render::Vec2 centre = V((t.min + t.max) * 0.5f);
            b.SetBlend(render::Blend::Add);
            // A halo fading out from the lamp, then its bright core.
            render::OffsetLoop halo =
                render::ClosedOffsetLoop(render::CirclePoints(centre, 0.1f * s, 20), render::LineJoin::Round);
            // The distances scale with the tile size, so a lamp keeps its proportions on maps with
            // larger or smaller tiles.
            render::BandStop stops[] = {{0, Sdl(col.WithAlpha(0.55f))},
                                        {0.12f * s, Sdl(col.WithAlpha(0.2f))},
                                        {0.45f * s, Sdl(col.WithAlpha(0))}};
            render::AddBand(b, halo, stops);
            b.SetBlend(render::Blend::Normal);
            // Drawn after the halo to lie on top of it. The 1.2 pushes the colour towards white as
            // channels reach the cap: the default 1, 0.88, 0.42 becomes 1, 1, 0.504.
            render::AddFan(b, centre, render::CirclePoints(centre, 0.1f * s, 16), Sdl(Scaled(col, 1.2f, 1)));
        }
}

// Tiles drawn by their sprite, over the blocks.
void TilemapRenderer::CollectStamps(const Cells& cells) {
    for (int r = 0; r < cells.rows; ++r)
        for (int c = 0; c < cells.cols; ++c)
            if (cells.kind(c, r) != TileKind::Empty)
                if (const render::Sprite* sp = cells.spriteOf(c, r)) {
                    TileRect t = cells.rect(c, r);
                    stamps_.push_back({sp, (t.min + t.max) * 0.5f});
                }
}

// Works from the map's size instead of the mesh, so it is right before the first build and after a
// map change that has not been built yet.
bool TilemapRenderer::GetWorldBounds(Vector2& min, Vector2& max) const {
    TileMap* map = tileMap();
    if (!map || map->rowCount() == 0 || map->columnCount() == 0) return false;
    // With the default glow the margin is 1.45 tiles on each side: a map of 10 by 2 tiles of size
    // 1 spans -1.45 to 11.45 and -1.45 to 3.45 around its origin.
    const float s = map->tileSize(), pad = (glowWidth_ + 1) * s;  // glows and sprites reach past the cells
    Vector2 o = map->origin() + map->offset();
    Vector2 lo = o - Vector2{pad, pad};
    Vector2 hi = o + Vector2{map->columnCount() * s + pad, map->rowCount() * s + pad};
    Affine2 m = transform()->WorldMatrix();
    // All four corners are transformed, because under a rotation the extremes can come from any of
    // them.
    Vector2 c[4] = {m.Apply(lo), m.Apply({hi.x, lo.y}), m.Apply(hi), m.Apply({lo.x, hi.y})};
    min = max = c[0];
    for (auto& p : c) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return true;
}

void TilemapRenderer::Draw(RenderContext& ctx) {
    // Must come first: it brings the mesh, its stamp id and the sprite stamps up to date together.
    const render::Mesh& mesh = Geometry();
    Affine2 world = transform()->WorldMatrix();
    // The right side applies first: local to world, then world to screen.
    render::Affine2 toScreen = ctx.worldView.toScreen * world;
    // Baked once per scale into pictures of squares of the map, drawn as a few copies.
    if (!mesh.Empty()) ctx.painter.DrawMeshParts(meshStamp_.Id(), mesh, toScreen);
    // After the mesh, so sprites cover the blocks and glows around them.
    for (const Stamp& st : stamps_) {
        // The shift to the cell's centre happens in local space, so the sprites turn and scale
        // with the map.
        Affine2 at = world * Affine2{1, 0, 0, 1, st.at.x, st.at.y};
        // Drawn in white, so a legend entry's colour does not tint its sprite.
        ctx.painter.DrawSprite(*st.sprite, at, render::Color::White(), ctx.worldView);
    }
}

}  // namespace eng

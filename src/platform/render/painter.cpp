/*
 * Turns sprites, meshes, fills and images into SDL renderer calls, with vertices transformed on
 * the CPU and the work counted in stats_. A mesh with a content id is first looked up as a picture
 * in pictures_ and drawn run by run when there is none; tile maps go through parts_, a second
 * cache of square pieces; image sprites use a texture uploaded once per image id. Turned pictures,
 * solid fills and images end in Quad. The mesh calls share scratch_, so each refills it before
 * drawing. The renderer must still exist when ForgetTextures or the destructor runs.
 */
#include "platform/render/painter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace eng::render {

namespace {

// Add wins over `opaque`, since an added run has to read the background whatever its alpha.
// Callers pass `opaque` only when the tint's alpha is full too; otherwise a faded sprite would
// overwrite what lies behind it.
SDL_BlendMode ToSDL(Blend b, bool opaque) {
    if (b == Blend::Add) return SDL_BLENDMODE_ADD;
    // Opaque runs skip blending: the software renderer blends through a scratch surface per triangle.
    return opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

// Out-of-range tints are clamped, so the factor is 0 to 255: 0.5 gives 127.5, rounded to 128.
int TintFactor(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
// Adding 127 before the division rounds to nearest: 200 at factor 128 is 25727 / 255 = 100. Factor
// 255 gives `c` back unchanged.
Uint8 Scale8(Uint8 c, int f) { return static_cast<Uint8>((c * f + 127) / 255); }

}  // namespace

namespace {
// Squares of tile-map pictures: a screen holds about fifteen, and a run's floor scrolls
// through them; the bound keeps a few screens of them.
MeshTextureLimits PartLimits() {
    // The other limits keep their defaults. At four bytes a texel, a full layer of a 256-texel
    // square takes 256 KB, so 16 MB holds 64 of them.
    MeshTextureLimits l;
    l.maxBytes = 16u << 20;
    l.maxEntries = 1024;
    return l;
}
constexpr int kPartSide = 256;         // texels
// Counted within one DrawMeshParts call; squares that are already made do not use it up.
constexpr int kPartBakesPerFrame = 3;  // the rest are drawn as the mesh until a later frame
}  // namespace

// Two caches with separate budgets, so squares of a scrolling map cannot push out sprite pictures.
Painter::Painter(SDL_Renderer* renderer, MeshTextureLimits pictureLimits)
    : renderer_(renderer), pictures_(renderer, pictureLimits), parts_(renderer, PartLimits()) {}

Painter::~Painter() { ForgetTextures(); }

// Must run while the renderer is alive, because SDL frees a renderer's textures along with it.
// Clearing the map also drops the null entries of failed uploads, so those images are tried again
// at their next draw.
void Painter::ForgetTextures() {
    for (auto& [id, tex] : textures_)
        if (tex) SDL_DestroyTexture(tex);
    textures_.clear();
    pictures_.Clear();
    parts_.Clear();
}

// Tests the axis-aligned box around the four transformed corners, so a turned sprite near a screen
// corner may be kept although nothing of it shows, but a visible one is not dropped. The logical
// size is preferred because toScreen yields logical units; it is 0 by 0 when none is set.
bool Painter::OffScreen(const Rect2& b, const Affine2& m) const {
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    if (w == 0 || h == 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
    Vec2 c[4] = {m.Apply(b.min), m.Apply({b.max.x, b.min.y}), m.Apply(b.max), m.Apply({b.min.x, b.max.y})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return x1 < 0 || y1 < 0 || x0 > static_cast<float>(w) || y0 > static_cast<float>(h);
}

void Painter::DrawSprite(const Sprite& sprite, const Transform2D& transform, Color tint, const View2D& view) {
    DrawSprite(sprite, transform.Matrix(), tint, view);
}

// Matrices apply right to left: sprite to object, object to world, world to screen. Sprites with
// geometry go on to the picture cache, image sprites to one textured quad.
void Painter::DrawSprite(const Sprite& sprite, const Affine2& objectToWorld, Color tint, const View2D& view) {
    Affine2 toScreen = view.toScreen * objectToWorld * sprite.LocalToObject();
    if (!sprite.IsImage()) {
        // Screen pixels per sprite pixel, from the area scale (rotation-free).
        float k = std::sqrt(std::fabs(toScreen.Determinant()));
        // A sprite stretched 2 by 8 has determinant 16 and so picks its detail for a scale of 4.
        const Mesh& mesh = sprite.Geometry(DetailForScale(k));
        if (mesh.Empty()) return;
        if (OffScreen(mesh.bounds, toScreen)) {
            ++stats_.culled;
            return;
        }
        ++stats_.sprites;
        // The id must name the same detail level as `mesh`, or the cache would return the picture
        // of another level.
        DrawMesh(sprite.ContentId(DetailForScale(k)), mesh, toScreen, tint);
        return;
    }
    Rect2 b = sprite.Bounds();
    if (OffScreen(b, toScreen)) {
        ++stats_.culled;
        return;
    }
    SDL_Texture* tex = TextureOf(*sprite.image);
    if (!tex) return;
    ++stats_.sprites;
    float tw = static_cast<float>(sprite.image->surface->w),
          th = static_cast<float>(sprite.image->surface->h);
    const SDL_Rect& r = sprite.rect;
    // Texture coordinates are fractions of the whole surface: a rectangle at x 32, 16 wide, on a
    // 64-pixel surface runs from 0.5 to 0.75.
    float u0 = r.x / tw, u1 = (r.x + r.w) / tw, v0 = r.y / th, v1 = (r.y + r.h) / th;
    Vec2 corners[4] = {toScreen.Apply(b.min), toScreen.Apply({b.max.x, b.min.y}), toScreen.Apply(b.max),
                       toScreen.Apply({b.min.x, b.max.y})};
    // Sprite space is y up, texels y down: the bottom edge samples the rectangle's last row.
    SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    Quad(tex, corners, uv, tint, Blend::Normal);
}

// Transforms and tints every vertex once, then issues one call per run in mesh order. The order
// matters, as later runs blend over earlier ones.
void Painter::DrawMesh(const Mesh& mesh, const Affine2& m, Color tint) {
    size_t n = mesh.positions.size();
    if (n == 0 || tint.a <= 0) return;
    scratch_.resize(n);
    bool white = tint.r >= 1 && tint.g >= 1 && tint.b >= 1 && tint.a >= 1;
    int fr = TintFactor(tint.r), fg = TintFactor(tint.g), fb = TintFactor(tint.b), fa = TintFactor(tint.a);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = mesh.positions[i];
        SDL_Vertex& v = scratch_[i];
        v.position = {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
        SDL_Color c = mesh.colors[i];
        if (!white) c = {Scale8(c.r, fr), Scale8(c.g, fg), Scale8(c.b, fb), Scale8(c.a, fa)};
        v.color = c;
        v.tex_coord = {0, 0};
    }
    for (const MeshRun& run : mesh.runs) {
        // The test uses the rounded alpha: a tint of 0.999 becomes 255 and still skips blending,
        // while 0.99 becomes 252 and blends.
        SDL_SetRenderDrawBlendMode(renderer_, ToSDL(run.blend, run.opaque && fa == 255));
        SDL_RenderGeometry(renderer_, nullptr, scratch_.data(), static_cast<int>(n),
                           mesh.indices.data() + run.firstIndex, run.indexCount);
        stats_.triangles += run.indexCount / 3;
        ++stats_.calls;
    }
}

// Joins many copies of one mesh into few calls. That keeps the drawing order only if all runs
// blend alike; with mixed runs each copy has to switch modes in turn, so the copies are drawn one
// by one.
void Painter::DrawMeshes(const Mesh& mesh, const std::vector<MeshCopy>& copies) {
    if (mesh.Empty() || copies.empty()) return;
    const MeshRun& first = mesh.runs.front();
    const bool oneWay = std::all_of(mesh.runs.begin(), mesh.runs.end(), [&](const MeshRun& r) {
        return r.blend == first.blend && r.opaque == first.opaque;
    });
    if (!oneWay) {
        for (const MeshCopy& c : copies) DrawMesh(mesh, c.toScreen, c.tint);
        return;
    }
    const std::size_t n = mesh.positions.size();
    scratch_.clear();
    batchIndices_.clear();
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    auto flush = [&] {
        if (batchIndices_.empty()) return;
        SDL_SetRenderDrawBlendMode(renderer_, mode);
        SDL_RenderGeometry(renderer_, nullptr, scratch_.data(), static_cast<int>(scratch_.size()),
                           batchIndices_.data(), static_cast<int>(batchIndices_.size()));
        stats_.triangles += static_cast<int>(batchIndices_.size() / 3);
        ++stats_.calls;
        scratch_.clear();
        batchIndices_.clear();
    };
    for (const MeshCopy& copy : copies) {
        const Color tint = copy.tint;
        if (tint.a <= 0) continue;
        const bool white = tint.r >= 1 && tint.g >= 1 && tint.b >= 1 && tint.a >= 1;
        const int fr = TintFactor(tint.r), fg = TintFactor(tint.g), fb = TintFactor(tint.b),
                  fa = TintFactor(tint.a);
        const SDL_BlendMode m = ToSDL(first.blend, first.opaque && fa == 255);
        // Flushing comes before `mode` changes, since the lambda draws the waiting copies with the
        // old value. With 100 vertices a copy, 655 copies fill 65500 and the next one starts a new
        // batch. A flush with nothing waiting does nothing, so the starting mode is harmless.
        if (m != mode || scratch_.size() + n > 65536) flush();
        mode = m;
        // Taken after the flush, which resets the vertex count; the mesh's own indices start at 0
        // and are shifted by this much.
        const int base = static_cast<int>(scratch_.size());
        const Affine2& t = copy.toScreen;
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 p = mesh.positions[i];
            SDL_Color c = mesh.colors[i];
            if (!white) c = {Scale8(c.r, fr), Scale8(c.g, fg), Scale8(c.b, fb), Scale8(c.a, fa)};
            scratch_.push_back({{t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty}, c, {0, 0}});
        }
        for (const MeshRun& run : mesh.runs)
            for (int i = 0; i < run.indexCount; ++i)
                batchIndices_.push_back(base + mesh.indices[run.firstIndex + i]);
    }
    // The last batch is still waiting when the loop ends.
    flush();
}

void Painter::DrawMesh(std::uint64_t content, const Mesh& mesh, const Affine2& toScreen, Color tint) {
    if (mesh.Empty() || tint.a <= 0) return;
    if (picturesOn_ && DrawPicture(content, mesh, toScreen, tint)) return;
    DrawMesh(mesh, toScreen, tint);
}

// Returns false when the cache gives no picture, and the caller then draws the mesh. Pictures are
// made untinted and tinted as they are drawn, so one picture serves every tint.
bool Painter::DrawPicture(std::uint64_t content, const Mesh& mesh, const Affine2& m, Color tint) {
    // Pictures are made in output pixels, so a window scaled up from the reference frame
    // keeps sharp sprites.
    float rsx = 1, rsy = 1;
    SDL_RenderGetScale(renderer_, &rsx, &rsy);
    // Written as a negation so that NaN is replaced by 1 as well as zero and negative scales.
    if (!(rsx > 0) || !(rsy > 0)) rsx = rsy = 1;
    Vec2 scale{std::hypot(m.a, m.b) * rsx, std::hypot(m.c, m.d) * rsy};
    // Upright, mirrored or not: copied texel for texel onto whole output pixels from a picture
    // facing the same way. Turned: a textured quad.
    const bool upright = std::fabs(m.b) <= 1e-5f * std::fabs(m.a) && std::fabs(m.c) <= 1e-5f * std::fabs(m.d);
    const bool mirrorX = upright && m.a < 0, mirrorY = upright && m.d > 0;  // the screen is y down
    const BakedMesh* pic = pictures_.Get(content, mesh, scale, mirrorX, mirrorY);
    if (!pic) return false;
    const Vec2 q = pic->texelsPerUnit;
    ++stats_.pictures;
    if (upright) {
        // Output pixels per picture texel: the remainder of the scale the picture was made at.
        float kx = scale.x / q.x, ky = scale.y / q.y;
        const float w = static_cast<float>(pic->width), h = static_cast<float>(pic->height);
        // Stretched by less than a pixel over its size, it is copied texel for texel instead.
        if (std::fabs(w * (kx - 1)) < 1 && std::fabs(h * (ky - 1)) < 1) kx = ky = 1;
        // `origin` belongs to the unmirrored picture, so the position is worked out from the
        // centre, which mirroring leaves in place. Mesh y points up, hence the minus.
        Vec2 centre = m.Apply({pic->origin.x + w * 0.5f / q.x, pic->origin.y - h * 0.5f / q.y});
        float x0 = centre.x * rsx - w * 0.5f * kx, y0 = centre.y * rsy - h * 0.5f * ky;
        if (kx == 1) x0 = std::round(x0);
        if (ky == 1) y0 = std::round(y0);
        // Edges rounded to whole output pixels the same way for neighbouring squares.
        auto ex = [&](int t) { return std::round(x0 + static_cast<float>(t) * kx); };
        auto ey = [&](int t) { return std::round(y0 + static_cast<float>(t) * ky); };
        SDL_Color c = tint.ToSDL();
        for (const TextureLayer& l : pic->layers) {
            // Modulation stays on a texture between draws, so it is set for each copy. The blend
            // mode is not set here: the copy uses the one the texture already carries.
            SDL_SetTextureColorMod(l.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(l.texture, c.a);
            // Edges are rounded, not sizes. With x0 at 0 and a factor of 1.5, boxes 0 to 3 and 3
            // to 5 get edges 0, 5 and 8, so they meet without a gap.
            const float lx0 = ex(l.box.x), lx1 = ex(l.box.x + l.box.w), ly0 = ey(l.box.y),
                        ly1 = ey(l.box.y + l.box.h);
            // SDL multiplies by the render scale again, so output pixels are divided by it first.
            SDL_FRect dst{lx0 / rsx, ly0 / rsy, (lx1 - lx0) / rsx, (ly1 - ly0) / rsy};
            SDL_RenderCopyF(renderer_, l.texture, nullptr, &dst);
            stats_.triangles += 2;
            ++stats_.calls;
        }
        return true;
    }
    // Picture texels (y down) to mesh space, then to the screen.
    Affine2 t = m * Affine2{1 / q.x, 0, 0, -1 / q.y, pic->origin.x, pic->origin.y};
    static const SDL_FPoint kUV[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Mirrored copies are asked for only when upright, so here any flip is carried by the matrix
    // `t` alone.
    for (const TextureLayer& l : pic->layers) {
        const float x0 = static_cast<float>(l.box.x), y0 = static_cast<float>(l.box.y);
        const float x1 = x0 + static_cast<float>(l.box.w), y1 = y0 + static_cast<float>(l.box.h);
        Vec2 corners[4] = {t.Apply({x0, y1}), t.Apply({x1, y1}), t.Apply({x1, y0}), t.Apply({x0, y0})};
        Quad(l.texture, corners, kUV, tint, l.add ? Blend::Add : Blend::Normal);
    }
    return true;
}

// Draws a large mesh as a grid of cached squares, visiting only those on screen. Squares without a
// picture are drawn from the mesh under a clip.
void Painter::DrawMeshParts(std::uint64_t content, const Mesh& mesh, const Affine2& m, Color tint) {
    if (mesh.Empty() || tint.a <= 0) return;
    float rsx = 1, rsy = 1;
    SDL_RenderGetScale(renderer_, &rsx, &rsy);
    if (!(rsx > 0) || !(rsy > 0)) rsx = rsy = 1;
    // Output pixels per mesh unit; the squares are square, so both axes must agree.
    const float sx = m.a * rsx, sy = -m.d * rsy;
    const bool upright = std::fabs(m.b) <= 1e-5f * std::fabs(m.a) && std::fabs(m.c) <= 1e-5f * std::fabs(m.d);
    // Both scales must be positive, which rules out mirrored maps, and agree to 0.1 %: 32 and
    // 32.03 pass, 32 and 32.04 do not.
    if (!picturesOn_ || !upright || !(sx > 0) || !(sy > 0) || std::fabs(sx - sy) > 1e-3f * sx) {
        DrawMesh(mesh, m, tint);
        return;
    }
    const float q = QuantizedScale(sx), k = sx / q;  // texels per unit; output pixels per texel
    const Rect2& b = mesh.bounds;
    // The grid hangs from the mesh's top-left corner, not the screen's, so scrolling finds the
    // same squares. HasPart is not given this corner, so one content id must always go with the
    // same bounds.
    const Vec2 grid{b.min.x, b.max.y};
    const Vec2 at = m.Apply(grid);
    float ox = at.x * rsx, oy = at.y * rsy;
    if (k == 1) {  // whole output pixels, so each square is a plain copy of texels
        ox = std::round(ox);
        oy = std::round(oy);
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const float step = static_cast<float>(kPartSide) * k;
    // Rounded up so that a partly filled last square counts: 40 units at 32 texels each are 1280
    // texels, or 5 columns.
    const int cols = static_cast<int>(std::ceil((b.max.x - b.min.x) * q / kPartSide));
    const int rows = static_cast<int>(std::ceil((b.max.y - b.min.y) * q / kPartSide));
    // With `ox` at -600, a step of 256 and an output 1280 wide, columns 2 to 7 are visible, cut to
    // those that exist. A mesh wholly off screen leaves an empty range, so the loops draw nothing.
    const int c0 = std::max(0, static_cast<int>(std::floor(-ox / step)));
    const int c1 = std::min(cols - 1, static_cast<int>(std::floor((static_cast<float>(ow) - ox) / step)));
    const int r0 = std::max(0, static_cast<int>(std::floor(-oy / step)));
    const int r1 = std::min(rows - 1, static_cast<int>(std::floor((static_cast<float>(oh) - oy) / step)));
    SDL_Color c = tint.ToSDL();
    // A square's edges, rounded to whole output pixels the same way for both of its neighbours.
    auto edge = [&](float origin, int texel) { return std::round(origin + static_cast<float>(texel) * k); };
    int bakes = 0;
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            const BakedMesh* part = nullptr;
            // The short circuit spends the budget on missing squares only: of five missing, three
            // are made and two fall through to the mesh. `part` is also null when GetPart fails.
            if (parts_.HasPart(content, q, kPartSide, col, row) || bakes++ < kPartBakesPerFrame)
                part = parts_.GetPart(content, mesh, q, grid, kPartSide, col, row);
            if (!part) {
                parts_.NoteDeferred();
                // Not made yet: this square of the mesh itself, clipped to it.
                SDL_Rect clip{static_cast<int>(std::floor(edge(ox, col * kPartSide) / rsx)),
                              static_cast<int>(std::floor(edge(oy, row * kPartSide) / rsy)), 0, 0};
                // Near edges round down and far edges up, because clip rectangles hold whole
                // units; rounding inwards could leave gaps between squares.
                clip.w = static_cast<int>(std::ceil(edge(ox, (col + 1) * kPartSide) / rsx)) - clip.x;
                clip.h = static_cast<int>(std::ceil(edge(oy, (row + 1) * kPartSide) / rsy)) - clip.y;
                SDL_RenderSetClipRect(renderer_, &clip);
                // This overload bypasses the picture cache and submits the entire mesh, so each
                // unmade square costs a full mesh draw.
                DrawMesh(mesh, m, tint);
                SDL_RenderSetClipRect(renderer_, nullptr);
                continue;
            }
            ++stats_.pictures;
            // A square with nothing in it has no layers and draws nothing, yet counts as a
            // picture.
            for (const TextureLayer& l : part->layers) {
                SDL_SetTextureColorMod(l.texture, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(l.texture, c.a);
                // Positions count from the grid's corner, so column 1 starts at texel 256, the
                // very number at which a full column 0 ends, and both round to the same pixel.
                const int tx = col * kPartSide + l.box.x, ty = row * kPartSide + l.box.y;
                const float x0 = edge(ox, tx), x1 = edge(ox, tx + l.box.w), y0 = edge(oy, ty),
                            y1 = edge(oy, ty + l.box.h);
                SDL_FRect dst{x0 / rsx, y0 / rsy, (x1 - x0) / rsx, (y1 - y0) / rsy};
                SDL_RenderCopyF(renderer_, l.texture, nullptr, &dst);
                stats_.triangles += 2;
                ++stats_.calls;
            }
        }
}

// Corners must go round the quad in order, since the triangles are 0-1-2 and 0-2-3, and `uv` must
// follow the same order. A null texture gives a solid fill.
void Painter::Quad(SDL_Texture* texture, const Vec2 (&corners)[4], const SDL_FPoint (&uv)[4], Color tint,
                   Blend blend) {
    SDL_Color c = tint.ToSDL();
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, c, uv[i]};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    if (texture) {
        // Colour comes from the vertices; a modulation left on the texture would apply twice.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        // Blend mode is state of the texture too, so it is set on every draw; an earlier use may
        // have left another.
        SDL_SetTextureBlendMode(texture, blend == Blend::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, ToSDL(blend, c.a == 255));
    }
    SDL_RenderGeometry(renderer_, texture, v, 4, kIndices, 6);
    stats_.triangles += 2;
    ++stats_.calls;
}

// `size` is in the transform's local units and centred on its origin.
void Painter::FillQuad(const Transform2D& transform, Vec2 size, Color color, const View2D& view,
                       Blend blend) {
    Affine2 m = view.toScreen * transform.Matrix();
    Vec2 h = size * 0.5f;
    Vec2 corners[4] = {m.Apply({-h.x, -h.y}), m.Apply({h.x, -h.y}), m.Apply({h.x, h.y}),
                       m.Apply({-h.x, h.y})};
    // Without a texture these coordinates are not sampled, so zeros will do.
    SDL_FPoint uv[4] = {};
    Quad(nullptr, corners, uv, color, blend);
}

// A null `src` means the whole texture. World y points up, so the lower corners take `v1`, the
// bottom row of the rectangle.
void Painter::DrawTextureQuad(SDL_Texture* texture, const SDL_Rect* src, const Transform2D& transform,
                              Vec2 size, Color tint, const View2D& view, Blend blend) {
    if (!texture) return;
    int tw = 1, th = 1;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    SDL_Rect r = src ? *src : SDL_Rect{0, 0, tw, th};
    float u0 = float(r.x) / tw, u1 = float(r.x + r.w) / tw, v0 = float(r.y) / th, v1 = float(r.y + r.h) / th;
    Affine2 m = view.toScreen * transform.Matrix();
    Vec2 h = size * 0.5f;
    Vec2 corners[4] = {m.Apply({-h.x, -h.y}), m.Apply({h.x, -h.y}), m.Apply({h.x, h.y}),
                       m.Apply({-h.x, h.y})};
    SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    Quad(texture, corners, uv, tint, blend);
}

// Works directly in screen coordinates with y down, so the corners at `r.y + r.h` are the lower
// ones.
void Painter::FillRect(const SDL_FRect& r, Color color, Blend blend) {
    Vec2 corners[4] = {{r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}};
    SDL_FPoint uv[4] = {};
    Quad(nullptr, corners, uv, color, blend);
}

void Painter::DrawImage(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, Color tint,
                        float rotation, bool flipX, bool flipY, Blend blend) {
    if (!texture) return;
    int tw = 1, th = 1;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    SDL_Rect r = src ? *src : SDL_Rect{0, 0, tw, th};
    float u0 = float(r.x) / tw, u1 = float(r.x + r.w) / tw, v0 = float(r.y) / th, v1 = float(r.y + r.h) / th;
    // Flipping swaps texture coordinates and leaves the corners alone, so the image flips within
    // its own frame before it turns about the centre of `dst`.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    // Screen y points down, so a positive angle here turns clockwise as seen.
    Affine2 m = Affine2::Translate({dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f}) * Affine2::Rotate(rotation);
    float hw = dst.w * 0.5f, hh = dst.h * 0.5f;
    Vec2 corners[4] = {m.Apply({-hw, hh}), m.Apply({hw, hh}), m.Apply({hw, -hh}), m.Apply({-hw, -hh})};
    SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    Quad(texture, corners, uv, tint, blend);
}

// Textures are keyed by image id alone and kept until ForgetTextures, so changed pixels under an
// old id would not show. A stored null counts as found, so a failed upload is not retried before
// then.
SDL_Texture* Painter::TextureOf(const SpriteImage& image) {
    if (auto it = textures_.find(image.id); it != textures_.end()) return it->second;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, image.surface.get());
    if (tex) SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    else  // kept as null so the failure is logged once, not every frame
        Log::Error("render: cannot make a texture of " + image.path + ": " + SDL_GetError());
    textures_[image.id] = tex;
    return tex;
}

}  // namespace eng::render

#pragma once
// Drawing helpers of the UI kit: neon frames, bars and knobs tessellated once per size and
// colour, fills (horizontal, vertical, radial) and the clipping of meshes to them.
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/render/render.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace eng {

enum class FillMethod { Horizontal, Vertical, Radial360 };

namespace ui_draw {

using Polygon = std::vector<render::Vec2>;

// A rounded rectangle, counter-clockwise; radius is capped at half the shorter side.
Polygon RoundedRect(const Rect& r, float radius, int stepsPerCorner = 5);

struct NeonStyle {
    std::optional<Color> fill;
    std::optional<Color> border;
    float borderWidth = 0;
    std::optional<Color> glow;
    float glowRadius = 0;
};
render::Shape NeonShape(Polygon points, const NeonStyle& style);

// A mesh kept until the numbers it was built from change, and drawn from a picture of it
// while it stays the same.
class MeshCache {
public:
    // True when `key` differs from the last one (the caller rebuilds `mesh`).
    bool Stale(std::initializer_list<float> key);
    bool Stale(const std::vector<float>& key);
    render::Mesh mesh;

    // For a rebuild the key does not show (another source mesh): the mesh is cleared.
    void Renew() { Rebuilt(); }
    // Names the mesh's pictures; new with every rebuild.
    std::uint64_t content() const { return content_; }
    // Rebuilt at each of the last draws (dragged, animated): a picture would not be used twice.
    bool changing() const { return rebuilds_ >= 2; }

private:
    void Rebuilt();
    std::vector<float> key_;
    bool built_ = false;
    std::uint64_t content_ = 0;
    int rebuilds_ = 0;  // in a row
};

// The part of `r` a fill of `amount` (0..1) covers, as convex polygons (counter-clockwise).
// origin: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom, 1 right,
// 2 top, 3 left.
std::vector<Polygon> FillRegion(const Rect& r, FillMethod method, int origin, float amount, bool clockwise);

// The triangles of `src` (in the space of `srcToRegion`'s input) cut to the convex polygons.
void ClipMesh(const render::Mesh& src, const render::Affine2& srcToRegion, const std::vector<Polygon>& region,
              render::Mesh& out);

// Convex polygons filled with one colour.
void AddPolygons(render::Mesh& out, const std::vector<Polygon>& polys, Color color);

// A texture (texel rectangle `src`) mapped onto `r`, drawn only inside the convex polygons.
void DrawTexturedPolygons(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, int textureW,
                          int textureH, const Rect& r, const std::vector<Polygon>& polys, Color tint,
                          const render::Affine2& toScreen);

// Draws a mesh in element space.
void DrawMesh(UIDrawContext& ctx, const render::Mesh& mesh, Color tint = {1, 1, 1, 1});
// Draws a cached mesh in element space, from its picture unless it keeps changing.
void DrawMesh(UIDrawContext& ctx, const MeshCache& cache, Color tint = {1, 1, 1, 1});

// A one-line label centred in a box of element space (switch captions, percentages).
void DrawCaption(UIDrawContext& ctx, const std::string& text, const Rect& box, float fontSize, Color color,
                 render::HAlign align = render::HAlign::Center);

}  // namespace ui_draw
}  // namespace eng

#include "platform/content/reflect.h"
PURRO_ENUM(eng::FillMethod, Horizontal, Vertical, Radial360)

#pragma once
// A sprite: either a short list of vector shapes (sprite pixels, y up) or a rectangle of a PNG
// image. Drawn by Painter::DrawSprite.
#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_surface.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/mesh_texture_cache.h"
#include "platform/render/tessellate.h"

namespace eng::render {

enum class ShapeKind { Polygon, Circle, Ring, Line };

struct Glow {
    Color color;
    float radius = 0;    // how far the halo reaches beyond the shape, sprite pixels
    float strength = 1;  // brightness at the shape's edge; above 1 widens the bright core
};

struct Shape {
    ShapeKind kind = ShapeKind::Polygon;
    std::vector<Vec2> points;    // polygon corners, line points
    Vec2 center;                 // circle, ring
    float radius = 0;            // circle
    float inner = 0, outer = 0;  // ring
    int segments = 0;            // circle, ring: 0 picks by radius
    float width = 0;             // line
    bool closed = false;         // line: join the last point to the first
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    std::optional<Color> fill;  // the body colour (a line's colour)
    std::optional<Color> outline;
    float outlineWidth = 0;
    std::optional<Glow> glow;
    Blend blend = Blend::Normal;  // Add for light-like bodies (sparks, beams)
};

// How finely shapes are tessellated. Sprites drawn small on screen use the coarser levels:
// fewer circle segments and round-join steps, fewer glow gradient stops.
enum class Detail { Full, Medium, Low };
constexpr int kDetailLevels = 3;
static_assert(kDetailLevels <= kContentIdSpan, "each level needs an id of its stamp's own");
// The level for a sprite drawn at `screenPixelsPerSpritePixel`.
Detail DetailForScale(float screenPixelsPerSpritePixel);

// Pixels of a loaded image, shared by every sprite cut from it.
struct SpriteImage {
    std::string path;
    std::shared_ptr<SDL_Surface> surface;  // RGBA
    std::uint64_t id = 0;                  // unique per load, keys GPU textures
};

class Sprite {
public:
    std::string name;
    Vec2 pivot;                 // sprite-space point placed at the object's position
    float pixelsPerUnit = 100;  // sprite pixels per world unit
    std::vector<Shape> shapes;

    std::shared_ptr<const SpriteImage> image;  // set for image sprites
    SDL_Rect rect{0, 0, 0, 0};                 // source rectangle in the image (y down)

    bool IsImage() const { return image != nullptr; }

    // Tessellated shapes in sprite space, built on first use of each level and kept.
    const Mesh& Geometry(Detail detail = Detail::Full) const;
    // Call after editing `shapes` of a sprite that was already drawn: its geometry and its
    // pictures are made again.
    void Invalidate() {
        meshes_ = {};
        stamp_.Renew();
    }
    // Names the pictures of one level of this sprite's geometry as it is now.
    std::uint64_t ContentId(Detail detail) const { return stamp_.Id() + static_cast<std::uint64_t>(detail); }

    // Sprite space to world units around the pivot (no object transform).
    Affine2 LocalToObject() const;
    // Extent in sprite space: shapes with outlines and glow, or the image rectangle.
    Rect2 Bounds() const;

private:
    mutable std::array<std::shared_ptr<const Mesh>, kDetailLevels> meshes_;
    ContentStamp stamp_;
};

// Tessellates every shape in order: for each one its glow (additive), body, then outline.
Mesh BuildSpriteMesh(const std::vector<Shape>& shapes, Detail detail = Detail::Full);
// Extent of the body of the shapes, without outline and glow.
Rect2 ShapeBounds(const std::vector<Shape>& shapes);

}  // namespace eng::render

#pragma once
// Draws sprites, meshes, quads and textures through SDL_RenderGeometry. World-space calls take
// a View2D; the Rect/Image calls are in screen pixels (y down) for UI.
#include <SDL2/SDL_render.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/mesh_texture_cache.h"
#include "platform/render/sprite.h"

namespace eng::render {

struct DrawStats {
    int sprites = 0;  // drawn
    int culled = 0;   // skipped, wholly off screen
    int triangles = 0;
    int calls = 0;     // SDL_RenderGeometry calls
    int pictures = 0;  // meshes drawn from their cached pictures
};

class Painter {
public:
    explicit Painter(SDL_Renderer* renderer, MeshTextureLimits pictureLimits = {});
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // `tint` multiplies every colour, alpha included; a negative scale mirrors.
    void DrawSprite(const Sprite& sprite, const Transform2D& transform, Color tint, const View2D& view);
    void DrawSprite(const Sprite& sprite, const Affine2& objectToWorld, Color tint, const View2D& view);

    // A mesh whose coordinates `toScreen` maps to screen pixels.
    void DrawMesh(const Mesh& mesh, const Affine2& toScreen, Color tint = Color::White());
    // Many copies of one mesh, each placed and tinted (particles): one SDL call for each stretch
    // of copies that blend alike. A mesh whose runs blend differently is drawn copy by copy, so
    // that overlapping copies keep their order.
    struct MeshCopy {
        Affine2 toScreen;
        Color tint;
    };
    void DrawMeshes(const Mesh& mesh, const std::vector<MeshCopy>& copies);
    // The same from its picture, made once per content and size (see MeshTextureCache);
    // `content` must change whenever the mesh does. Draws the mesh itself when pictures are
    // off or none can be made.
    void DrawMesh(std::uint64_t content, const Mesh& mesh, const Affine2& toScreen,
                  Color tint = Color::White());

    // A large mesh (a tile map) from pictures of the squares of it on screen, each made once per
    // content and picture scale (QuantizedScale: a zoom finds the squares it made and stretches
    // them). Turned or mirrored, or with pictures off, the mesh itself.
    void DrawMeshParts(std::uint64_t content, const Mesh& mesh, const Affine2& toScreen,
                       Color tint = Color::White());
    const MeshTextureCache& PartCache() const { return parts_; }

    // Vector sprites and cached meshes drawn from pictures (on by default) or rasterised at
    // every draw.
    void SetPictures(bool on) { picturesOn_ = on; }
    bool Pictures() const { return picturesOn_; }
    const MeshTextureCache& PictureCache() const { return pictures_; }
    // Called once per frame drawn: lets the picture cache tell a sprite that settled at a new
    // size from one that changes size every frame.
    void BeginFrame() { pictures_.NextFrame(); }
    // Drops every texture made so far; they are made again when next drawn. For a renderer
    // that lost its textures (device reset).
    void ForgetTextures();

    // A `size` rectangle centred on the transform (particles, flashes).
    void FillQuad(const Transform2D& transform, Vec2 size, Color color, const View2D& view,
                  Blend blend = Blend::Normal);
    // A texture rectangle (`src` in texels, null for all) of `size` centred on the transform.
    void DrawTextureQuad(SDL_Texture* texture, const SDL_Rect* src, const Transform2D& transform, Vec2 size,
                         Color tint, const View2D& view, Blend blend = Blend::Normal);

    void FillRect(const SDL_FRect& rect, Color color, Blend blend = Blend::Normal);
    // Rotation in degrees clockwise on screen, about the rectangle's centre.
    void DrawImage(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, Color tint,
                   float rotation = 0, bool flipX = false, bool flipY = false, Blend blend = Blend::Normal);

    // The GPU copy of an image sprite's pixels, made on first use.
    SDL_Texture* TextureOf(const SpriteImage& image);

    SDL_Renderer* Renderer() const { return renderer_; }
    const DrawStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

private:
    // Four corners (screen) counter-clockwise from bottom-left, with texel corners to match.
    void Quad(SDL_Texture* texture, const Vec2 (&corners)[4], const SDL_FPoint (&uv)[4], Color tint,
              Blend blend);
    bool OffScreen(const Rect2& bounds, const Affine2& toScreen) const;
    // False when no picture could be made.
    bool DrawPicture(std::uint64_t content, const Mesh& mesh, const Affine2& toScreen, Color tint);

    SDL_Renderer* renderer_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<int> batchIndices_;
    std::unordered_map<std::uint64_t, SDL_Texture*> textures_;
    MeshTextureCache pictures_;
    MeshTextureCache parts_;
    bool picturesOn_ = true;
    DrawStats stats_;
};

}  // namespace eng::render

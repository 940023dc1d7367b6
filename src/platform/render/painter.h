#pragma once
// Draws sprites, meshes, quads and textures through SDL_RenderGeometry. World-space calls take
// a View2D; the Rect/Image calls are in screen pixels (y down) for UI.
#include <SDL2/SDL_render.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/sprite.h"

namespace eng::render {

struct DrawStats {
    int sprites = 0;  // drawn
    int culled = 0;   // skipped, wholly off screen
    int triangles = 0;
    int calls = 0;  // SDL_RenderGeometry calls
};

class Painter {
public:
    explicit Painter(SDL_Renderer* renderer);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // `tint` multiplies every colour, alpha included; a negative scale mirrors.
    void DrawSprite(const Sprite& sprite, const Transform2D& transform, Color tint, const View2D& view);
    void DrawSprite(const Sprite& sprite, const Affine2& objectToWorld, Color tint, const View2D& view);

    // A mesh whose coordinates `toScreen` maps to screen pixels.
    void DrawMesh(const Mesh& mesh, const Affine2& toScreen, Color tint = Color::White());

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

    SDL_Renderer* renderer_;
    std::vector<SDL_Vertex> scratch_;
    std::unordered_map<std::uint64_t, SDL_Texture*> textures_;
    DrawStats stats_;
};

}  // namespace eng::render

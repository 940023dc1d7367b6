#pragma once
// Draws one sprite ("Sheet:Name") at its object's placement, tinted by its colour. A negative
// scale mirrors it like flipX / flipY do; both mirror about the sprite's pivot.
//
//   - type: SpriteRenderer
//     sprite: Sprites/Player:Form01
//     color: "#ffffffcc"
//     flipX: false
//     sortingLayer: Chara
//     sortingOrder: 2
#include <string>

#include "platform/graphics/renderer.h"
#include "platform/tween/tween_targets.h"

namespace eng::render {
class Sprite;
}

namespace eng {

class SpriteRenderer final : public Renderer, public IColorTarget {
    PURRO_COMPONENT(SpriteRenderer)
public:
    template <class V>
    void Fields(V& v) {
        v("sprite", sprite_);
        v("color", color_);
        v("flipX", flipX_);
        v("flipY", flipY_);
        RendererFields(v);
    }

    const SpriteRef& sprite() const { return sprite_; }
    void SetSprite(const SpriteRef& sprite);
    void SetSprite(const std::string& path);
    // The sprite's drawing, null when none is set or it is missing (logged once by the library).
    const render::Sprite* resolvedSprite() const;

    Color color() const { return color_; }
    Color GetColor() const override { return color_; }
    void SetColor(Color c) override { color_ = c; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool f) { flipY_ = f; }

    // The object's placement with the flips, and sprite space (pixels around the pivot) to world.
    Affine2 ObjectToWorld() const;
    Affine2 SpriteToWorld() const;
    bool GetWorldBounds(Vector2& min, Vector2& max) const override;
    void Draw(RenderContext& ctx) override;

private:
    SpriteRef sprite_;
    Color color_ = Color::White();
    bool flipX_ = false;
    bool flipY_ = false;

    mutable const render::Sprite* resolved_ = nullptr;
    mutable std::string resolvedPath_;
    mutable bool resolvedOnce_ = false;
    mutable Affine2 drawMatrix_;  // ObjectToWorld() of this pass, from the bounds, reused by Draw
};

}  // namespace eng

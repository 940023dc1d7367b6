/*
 * Turns a sprite path into its drawing, works out where that drawing lies in the world and hands
 * it to the painter. The setters only store values; the path is looked up on the next
 * resolvedSprite() call. GetWorldBounds() also leaves the object's matrix in drawMatrix_, and
 * Draw() reads it from there, so the bounds must be taken first in each pass.
 */
#include "platform/graphics/sprite_renderer.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/render/painter.h"
#include "platform/render/sprite_library.h"
#include "platform/core/transform.h"

namespace eng {

PURRO_REGISTER_COMPONENT(SpriteRenderer)

namespace {
Affine2 FromRender(const render::Affine2& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

// The world box of a sprite-space rectangle.
void BoxOf(const render::Rect2& r, const Affine2& m, Vector2& min, Vector2& max) {
    // All four corners are needed, since a rotation can make any of them the extreme.
    Vector2 c[4] = {m.Apply({r.min.x, r.min.y}), m.Apply({r.max.x, r.min.y}), m.Apply({r.max.x, r.max.y}),
                    m.Apply({r.min.x, r.max.y})};
    min = max = c[0];
    for (auto& p : c) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
}
}  // namespace

void SpriteRenderer::SetSprite(const SpriteRef& sprite) { sprite_ = sprite; }

void SpriteRenderer::SetSprite(const std::string& path) { sprite_.path = path; }

const render::Sprite* SpriteRenderer::resolvedSprite() const {
    // The pointer is kept until the path differs. A null result is kept too, so a missing sprite
    // is not looked up again every frame.
    if (!resolvedOnce_ || resolvedPath_ != sprite_.path) {
        resolvedOnce_ = true;
        resolvedPath_ = sprite_.path;
        resolved_ = sprite_.path.empty() ? nullptr : RenderSystem::Sprites().GetSprite(sprite_.path);
    }
    return resolved_;
}

Affine2 SpriteRenderer::ObjectToWorld() const {
    Affine2 m = transform()->WorldMatrix();
    // Multiplied on the right, the flip acts before the object's own rotation and scale.
    if (flipX_ || flipY_) m = m * Affine2{flipX_ ? -1.f : 1.f, 0, 0, flipY_ ? -1.f : 1.f, 0, 0};
    return m;
}

Affine2 SpriteRenderer::SpriteToWorld() const {
    Affine2 m = ObjectToWorld();
    if (const render::Sprite* s = resolvedSprite()) m = m * FromRender(s->LocalToObject());
    return m;
}

bool SpriteRenderer::GetWorldBounds(Vector2& min, Vector2& max) const {
    const render::Sprite* s = resolvedSprite();
    // Returning false leaves min, max and drawMatrix_ as they were.
    if (!s || color_.a <= 0) return false;
    render::Rect2 r = s->Bounds();
    if (r.Empty()) return false;
    drawMatrix_ = ObjectToWorld();
    BoxOf(r, drawMatrix_ * FromRender(s->LocalToObject()), min, max);
    return true;
}

void SpriteRenderer::Draw(RenderContext& ctx) {
    const render::Sprite* s = resolvedSprite();
    if (!s) return;
    ctx.painter.DrawSprite(*s, drawMatrix_, color_, ctx.worldView);
}

}  // namespace eng

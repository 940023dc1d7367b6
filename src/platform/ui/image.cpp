/*
 * Draws an image as a plain fill, a sprite, or a neon frame with an optional sprite inside. DrawUI
 * chooses by imageType and leaves the frame and the sprite to DrawFrame and DrawSprite. Each Stale
 * call lists the numbers its cached mesh is built from, so a new input to the geometry or the
 * baked colours has to join that list. fill_ serves both plain fills and partly filled vector
 * sprites; fillSprite_ tells which sprite its mesh was cut from, null for a plain fill.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

namespace eng {

PURRO_REGISTER_COMPONENT(Image)

void Image::SetFillAmount(float f) { fillAmount = std::isnan(f) ? 0.f : std::clamp(f, 0.f, 1.f); }

namespace {

// The part of `area` a picture of `size` covers when its aspect is kept, centred.
Rect Fit(const Rect& area, Vector2 size) {
    // Guards the divisions below; an empty picture or area gets the area back unchanged.
    if (size.x <= 0 || size.y <= 0 || area.width <= 0 || area.height <= 0) return area;
    // The tighter axis sets the scale: a 200 x 100 picture in a 100 x 100 area gets k = min(0.5,
    // 1) = 0.5 and covers 100 x 50.
    float k = std::min(area.width / size.x, area.height / size.y);
    Vector2 s = size * k;
    Vector2 c = area.center();
    return {c.x - s.x * 0.5f, c.y - s.y * 0.5f, s.x, s.y};
}

Rect Inset(const Rect& r, float d) {
    // Capped at half of each side, so a large inset collapses the rectangle onto its centre
    // instead of turning it inside out: d = 14 on a height of 20 insets by 10 and leaves 0.
    float dx = std::min(d, r.width * 0.5f), dy = std::min(d, r.height * 0.5f);
    return {r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy};
}

}  // namespace

void Image::DrawUI(UIDrawContext& ctx) {
    Color tint = DrawColor(ctx.alpha);
    if (tint.a <= 0 || ctx.rect.width <= 0 || ctx.rect.height <= 0) return;
    const render::Sprite* sp = sprite.empty() ? nullptr : ctx.sprites.GetSprite(sprite.path);
    switch (imageType) {
        case ImageType::Sliced:
            DrawFrame(ctx, tint);
            // The inset keeps the sprite off the border and the rounded corners: the defaults give
            // 2 + max(4, 4) = 6, a corner radius of 20 gives 2 + 8 = 10.
            if (sp)
                DrawSprite(ctx, *sp, Inset(ctx.rect, borderWidth + std::max(4.f, cornerRadius * 0.4f)), tint,
                           false);
            return;
        case ImageType::Filled:
            if (sp) {
                DrawSprite(ctx, *sp, ctx.rect, tint, true);
            } else {
                const Rect& r = ctx.rect;
                // The mesh is built in white and tinted when drawn, so a colour tween does not
                // rebuild it.
                if (fill_.Stale({r.x, r.y, r.width, r.height, fillAmount, static_cast<float>(fillMethod),
                                 static_cast<float>(fillOrigin), fillClockwise ? 1.f : 0.f})) {
                    // Makes the next filled vector sprite cut its own mesh, whatever the numbers
                    // in the key say.
                    fillSprite_ = nullptr;
                    ui_draw::AddPolygons(
                        fill_.mesh, ui_draw::FillRegion(r, fillMethod, fillOrigin, fillAmount, fillClockwise),
                        {1, 1, 1, 1});
                }
                ui_draw::DrawMesh(ctx, fill_, tint);
            }
            return;
        case ImageType::Simple:
            if (sp) {
                DrawSprite(ctx, *sp, ctx.rect, tint, false);
            } else {
                const Rect& r = ctx.rect;
                // The -1 stands where the filled keys hold fillAmount, which sets this full
                // rectangle apart from a gauge of the same size at any amount from 0 to 1.
                if (fill_.Stale({r.x, r.y, r.width, r.height, -1})) {
                    fillSprite_ = nullptr;
                    ui_draw::AddPolygons(
                        fill_.mesh, ui_draw::FillRegion(r, FillMethod::Horizontal, 0, 1, true), {1, 1, 1, 1});
                }
                ui_draw::DrawMesh(ctx, fill_, tint);
            }
            return;
    }
}

void Image::DrawFrame(UIDrawContext& ctx, Color tint) {
    const Rect& r = ctx.rect;
    // Colours are baked with the tint's colour; its alpha fades the mesh when drawn. The state
    // tint is taken as it is, not capped, so that it can light the frame up.
    Color raw{color.r * this->tint().r, color.g * this->tint().g, color.b * this->tint().b, 1};
    Color rgb = raw;
    Color body = MultiplyCapped(fillColor, rgb), border = MultiplyCapped(borderColor, rgb),
          glow = MultiplyCapped(glowColor, rgb);
    // A tint above 1 (hover, focus) lights the frame up: the body takes on the border's colour
    // and the halo grows stronger.
    float k = std::max({raw.r, raw.g, raw.b});
    // At k = 1.2 the body moves 0.12 of the way to the border colour, keeping its own alpha, and a
    // glow alpha of 0.55 becomes 0.55 * 1.44 = 0.792. The blend stops growing at 0.5, reached near
    // k = 1.83.
    if (k > 1) {
        body = Color::Lerp(body, border.WithAlpha(body.a), std::min(0.5f, (k - 1) * 0.6f));
        glow.a = std::min(1.f, glow.a * k * k);
    }
    // A fade of the alpha alone keeps the mesh, while a change in the baked colours rebuilds it.
    if (frame_.Stale({r.x, r.y, r.width, r.height, cornerRadius, borderWidth, glowRadius, body.r, body.g,
                      body.b, body.a, border.r, border.g, border.b, border.a, glow.r, glow.g, glow.b,
                      glow.a})) {
        ui_draw::NeonStyle style;
        style.fill = body;
        style.border = border;
        style.borderWidth = borderWidth;
        style.glow = glow;
        style.glowRadius = glowRadius;
        std::vector<render::Shape> shapes{ui_draw::NeonShape(ui_draw::RoundedRect(r, cornerRadius), style)};
        frame_.mesh = render::BuildSpriteMesh(shapes);
    }
    ui_draw::DrawMesh(ctx, frame_, {1, 1, 1, tint.a});
}

// Fits the sprite into the area when preserveAspect is set or the image is a frame, otherwise
// stretches it. Bitmap sprites are drawn as textured polygons worked out on each call; vector
// sprites use meshes, cached here when partly filled.
void Image::DrawSprite(UIDrawContext& ctx, const render::Sprite& sp, const Rect& area, Color tint,
                       bool filled) {
    if (sp.IsImage()) {
        Vector2 size{static_cast<float>(sp.rect.w), static_cast<float>(sp.rect.h)};
        Rect dst = preserveAspect || imageType == ImageType::Sliced ? Fit(area, size) : area;
        SDL_Texture* tex = ctx.painter.TextureOf(*sp.image);
        if (!tex || !sp.image->surface) return;
        std::vector<ui_draw::Polygon> region =
            filled ? ui_draw::FillRegion(dst, fillMethod, fillOrigin, fillAmount, fillClockwise)
                   : ui_draw::FillRegion(dst, FillMethod::Horizontal, 0, 1, true);
        ui_draw::DrawTexturedPolygons(ctx.painter.Renderer(), tex, sp.rect, sp.image->surface->w,
                                      sp.image->surface->h, dst, region, tint, ctx.toScreen);
        return;
    }
    render::Rect2 b = render::ShapeBounds(sp.shapes);
    if (b.Empty()) return;
    Vector2 size{b.max.x - b.min.x, b.max.y - b.min.y};
    Rect dst = preserveAspect || imageType == ImageType::Sliced ? Fit(area, size) : area;
    if (size.x <= 0 || size.y <= 0) return;
    // Applied right to left: the bounds' corner goes to the origin, is scaled, then moved to dst.
    // With bounds x 10..30 and dst x 100..140, x = 20 becomes 10, then 20, then 120, the middle of
    // both.
    render::Affine2 toDst = render::Affine2::Translate({dst.x, dst.y}) *
                            render::Affine2::Scale({dst.width / size.x, dst.height / size.y}) *
                            render::Affine2::Translate({-b.min.x, -b.min.y});
    // The root of the area scale gives one length scale even for uneven stretching; a flipped y
    // axis makes the determinant negative, hence the absolute value.
    float k = std::sqrt(std::fabs((ctx.toScreen * toDst).Determinant()));
    const render::Mesh& mesh = sp.Geometry(render::DetailForScale(k));
    if (!filled) {
        ctx.painter.DrawMesh(sp.ContentId(render::DetailForScale(k)), mesh, ctx.toScreen * toDst, tint);
        return;
    }
    // The scale enters the key as a step (k = 0.45 gives 1), so a smooth zoom does not recut the
    // mesh every frame. Two sprites can share all these numbers, so the sprite's address is
    // compared too.
    if (fill_.Stale({dst.x, dst.y, dst.width, dst.height, fillAmount, static_cast<float>(fillMethod),
                     static_cast<float>(fillOrigin), fillClockwise ? 1.f : 0.f,
                     k >= 0.6f   ? 2.f
                     : k >= 0.3f ? 1.f
                                 : 0.f}) ||
        fillSprite_ != &sp) {
        if (fillSprite_ != &sp) fill_.Renew();
        fillSprite_ = &sp;
        ui_draw::ClipMesh(mesh, toDst,
                          ui_draw::FillRegion(dst, fillMethod, fillOrigin, fillAmount, fillClockwise),
                          fill_.mesh);
    }
    ui_draw::DrawMesh(ctx, fill_, tint);
}

}  // namespace eng

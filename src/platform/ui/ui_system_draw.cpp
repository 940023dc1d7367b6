// The UI system's draw pass: every element in order, clipped, with the focus frame around
// the focused control.
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/graphics/render_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_draw.h"

namespace eng {

namespace {

// Draw paints the element list in order, so later elements cover earlier ones. It sets the
// renderer's clip when an element's clip index differs from the last, lets controls refresh their
// transitions, then hands one context to the element's visuals. The focused element gets
// DrawFocusFrame twice: before its visuals for the glow, after them for the border and corner
// ticks. ToScreenClip turns canvas clips into the renderer's rectangles.
void DrawFocusFrame(UIDrawContext& ctx, float pulse, bool behind) {
    Rect r = ctx.rect;
    float pad = 5;
    Rect f{r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
    ui_draw::NeonStyle s;
    if (behind) {
        s.glow = Color{1.0f, 0.3f, 0.85f, 0.55f + 0.3f * pulse};
        s.glowRadius = 16;
        s.border = Color{1.0f, 0.3f, 0.85f, 0.0f};
        s.borderWidth = 0;
    } else {
        s.border = Color{1.0f, 0.55f + 0.2f * pulse, 0.95f, 1};
        s.borderWidth = 2.5f;
    }
    std::vector<render::Shape> shapes{ui_draw::NeonShape(ui_draw::RoundedRect(f, 12), s)};
    if (!behind) {
        // Corner ticks, the look of a targeting reticle.
        float l = std::min({14.f, f.width * 0.3f, f.height * 0.3f});
        Color tick{0.4f, 1.0f, 1.0f, 1};
        const Vector2 corners[4] = {
            {f.xMin(), f.yMin()}, {f.xMax(), f.yMin()}, {f.xMax(), f.yMax()}, {f.xMin(), f.yMax()}};
        const Vector2 dirs[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            render::Shape line;
            line.kind = render::ShapeKind::Line;
            // Pushes the corner 4 units outward against its inward direction. For a corner at (0,
            // 0) with direction (1, 1) and l = 14, c is (-4, -4) and the arms end at (10, -4) and
            // (-4, 10).
            Vector2 c = corners[i] + Vector2{-dirs[i].x * 4, -dirs[i].y * 4};
            line.points = {{c.x + dirs[i].x * l, c.y}, {c.x, c.y}, {c.x, c.y + dirs[i].y * l}};
            line.width = 3;
            line.fill = tick;
            line.join = render::LineJoin::Miter;
            line.glow = render::Glow{tick.WithAlpha(0.6f), 6, 1};
            shapes.push_back(line);
        }
    }
    render::Mesh mesh = render::BuildSpriteMesh(shapes);
    ui_draw::DrawMesh(ctx, mesh, {1, 1, 1, ctx.alpha});
}

// Flips y, since canvas space counts up and SDL counts down, and rounds outward so partly covered
// edge pixels stay visible: x from 10.4 to 20.2 becomes x0 = 10 and a width of 11.
SDL_Rect ToScreenClip(const Rect& r) {
    float top = kCanvasHeight - r.yMax();
    int x0 = static_cast<int>(std::floor(r.xMin())), y0 = static_cast<int>(std::floor(top));
    int x1 = static_cast<int>(std::ceil(r.xMax())), y1 = static_cast<int>(std::ceil(top + r.height));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void UISystem::Draw(RenderContext& rc) {
    // Rebuilds even when the list is not dirty, because handlers and updates since BeginFrame may
    // have moved or destroyed what its raw pointers refer to.
    Rebuild();
    SDL_Renderer* renderer = rc.painter.Renderer();
    int currentClip = -1;
    const float now = Time::unscaledTime();
    // Swings between 0 and 1 about every 1.26 seconds, on unscaled time so it goes on while the
    // game is paused.
    const float pulse = 0.5f + 0.5f * std::sin(now * 5.0f);
    const render::Affine2& view = rc.canvasView.toScreen;
    GameObject* focused = focusVisible_ ? selected_.get() : nullptr;
    for (const Element& e : elements_) {
        if (e.clip != currentClip) {
            currentClip = e.clip;
            if (currentClip < 0) {
                SDL_RenderSetClipRect(renderer, nullptr);
            } else {
                SDL_Rect cr = ToScreenClip(clips_[currentClip]);
                SDL_RenderSetClipRect(renderer, &cr);
            }
        }
        // Comes before the skip below, so a control without visuals of its own is still refreshed.
        for (uint32_t k = 0; k < e.selectableCount; ++k)
            elementSelectables_[e.firstSelectable + k]->RefreshTransition();
        bool focus = focused && e.go == focused;
        if (e.visualCount == 0 && !focus) continue;
        UIDrawContext ctx{rc.painter, rc.text, rc.sprites, e.world, view * e.world, e.rect, e.alpha, now};
        if (focus) DrawFocusFrame(ctx, pulse, true);
        for (uint32_t k = 0; k < e.visualCount; ++k) {
            // Caught per visual, so one that throws a standard exception costs only its own
            // drawing.
            try {
                visuals_[e.firstVisual + k]->DrawUI(ctx);
            } catch (const std::exception& ex) {
                Log::Error(std::string("Exception while drawing '") + e.go->name() + "': " + ex.what());
            }
        }
        if (focus) DrawFocusFrame(ctx, pulse, false);
    }
    // Lifts the last element's clip, which would otherwise cut whatever is drawn next.
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace eng

/*
 * Draws a neon gauge in up to three layers: a bordered track, a glowing fill and a thin highlight.
 * SetCurrentPercent stores the percentage, DOPercent animates it through that same setter, and
 * DrawUI turns it into a fill rectangle along the chosen direction. The shapes are kept as a mesh
 * and rebuilt when the geometry or colours change. The bar's fading alpha is applied at draw time
 * instead, so a fade alone reuses the mesh.
 */
#include "platform/ui/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/tween/tween_shortcuts.h"

namespace eng {

PURRO_REGISTER_COMPONENT(ProgressBar)

void ProgressBar::SetCurrentPercent(float p) { percent_ = std::isnan(p) ? 0.f : std::clamp(p, 0.f, 100.f); }

// Both callbacks hold a Ref and test it, so a tween that outlives the bar reads 0 and writes
// nothing. Writing through SetCurrentPercent also clamps an easing that overshoots: 104 is stored
// as 100.
Tween ProgressBar::DOPercent(float to, float duration) {
    Ref<ProgressBar> self(this);
    return DOTo([self] { return self ? self->currentPercent() : 0.f; },
                [self](float v) {
                    if (self) self->SetCurrentPercent(v);
                },
                to, duration)
        .SetTarget(this);
}

void ProgressBar::DrawUI(UIDrawContext& ctx) {
    const Rect& r = ctx.rect;
    if (r.width <= 2 || r.height <= 2) return;
    Color bar = DrawColor(1);
    float a = bar.a * ctx.alpha;
    if (a <= 0) return;
    // The alpha now lives in `a` alone; left in the colour as well, it would be applied twice and
    // force a rebuild on each step of a fade.
    bar.a = 1;
    float t = percent_ / 100.f;
    const float inset = 3;
    Rect inner{r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset};
    Rect fill = inner;
    // With y pointing up, TopToBottom must hang the fill from yMax. For a rectangle 206 wide,
    // inner is 200; at 75 percent the fill is 150 wide, and RightToLeft starts it 50 in from
    // inner's left edge.
    switch (direction) {
        case BarDirection::LeftToRight: fill.width = inner.width * t; break;
        case BarDirection::RightToLeft:
            fill.width = inner.width * t;
            fill.x = inner.xMax() - fill.width;
            break;
        case BarDirection::BottomToTop: fill.height = inner.height * t; break;
        case BarDirection::TopToBottom:
            fill.height = inner.height * t;
            fill.y = inner.yMax() - fill.height;
            break;
    }
    Color border = MultiplyCapped(borderColor, tint().WithAlpha(1));
    // Anything that shapes or colours the mesh must be in this list, or a change to it would leave
    // the old mesh on screen.
    if (mesh_.Stale({r.x, r.y, r.width, r.height, t, bar.r, bar.g, bar.b, border.r, border.g, border.b,
                     border.a, backgroundColor.r, backgroundColor.g, backgroundColor.b, backgroundColor.a,
                     cornerRadius, static_cast<float>(direction)})) {
        ui_draw::NeonStyle back;
        back.fill = backgroundColor;
        back.border = border;
        back.borderWidth = 2;
        back.glow = border.WithAlpha(0.3f);
        back.glowRadius = 6;
        std::vector<render::Shape> shapes{ui_draw::NeonShape(ui_draw::RoundedRect(r, cornerRadius), back)};
        // Also covers rectangles up to 6 units across, which pass the size test above but leave
        // inner with no positive extent.
        if (fill.width > 0.5f && fill.height > 0.5f) {
            ui_draw::NeonStyle front;
            front.fill = bar;
            front.glow = bar.WithAlpha(0.6f);
            front.glowRadius = 7;
            shapes.push_back(
                ui_draw::NeonShape(ui_draw::RoundedRect(fill, std::max(0.f, cornerRadius - inset)), front));
            // A thin highlight along the upper edge reads as a lit tube.
            Rect core = fill;
            bool horizontal =
                direction == BarDirection::LeftToRight || direction == BarDirection::RightToLeft;
            if (horizontal) {
                // A fill 20 high gets a highlight 2.8 high, starting 5.6 below its top. Vertical
                // bars carry theirs near the left side instead.
                core.y = fill.yMax() - std::max(2.f, fill.height * 0.28f);
                core.height = std::max(1.5f, fill.height * 0.14f);
                core.x += 2;
                core.width = std::max(0.f, core.width - 4);
            } else {
                core.x = fill.xMin() + std::max(2.f, fill.width * 0.14f);
                core.width = std::max(1.5f, fill.width * 0.14f);
                core.y += 2;
                core.height = std::max(0.f, core.height - 4);
            }
            ui_draw::NeonStyle shine;
            shine.fill = Color{std::min(1.f, bar.r * 0.5f + 0.5f), std::min(1.f, bar.g * 0.5f + 0.5f),
                               std::min(1.f, bar.b * 0.5f + 0.5f), 0.55f};
            if (core.width > 1 && core.height > 1)
                shapes.push_back(ui_draw::NeonShape(ui_draw::RoundedRect(core, 1, 2), shine));
        }
        mesh_.mesh = render::BuildSpriteMesh(shapes);
    }
    ui_draw::DrawMesh(ctx, mesh_, {1, 1, 1, a});
    if (showLabel) {
        // Rounds to the nearest whole number, so 74.5 reads 75%.
        std::string text = std::to_string(static_cast<int>(std::floor(percent_ + 0.5f))) + "%";
        ui_draw::DrawCaption(ctx, text, r, std::min(r.height * 0.62f, 28.f),
                             labelColor.WithAlpha(labelColor.a * a));
    }
}

}  // namespace eng

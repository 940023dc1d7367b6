/*
 * Puts a two-line banner on screen through a draw pass that holds its own strings and a deadline,
 * and compares that deadline with the unscaled clock on every run.
 */
#include "platform/graphics/screen_notice.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/graphics/render_system.h"

namespace eng {

namespace {

constexpr float kWidth = 1280;
constexpr float kFade = 1;  // seconds of fading out at the end

void Line(render::TextRenderer& text, const std::string& s, const SDL_FRect& box, int size, Color color) {
    render::Label label;
    label.text = s;
    label.fontSize = size;
    label.color = color;
    label.hAlign = render::HAlign::Center;
    label.richText = false;
    label.effect = render::TextEffect::Shadow;
    text.Draw(label, box);
}

}  // namespace

void ShowScreenNotice(std::string title, std::string detail, float seconds) {
    RenderSystem* render = RenderSystem::Get();
    if (!render) return;
    const float until = Time::unscaledTime() + seconds;
    // Order 2100 runs after passes at kOverlay (2000). Notices share this order and the sort is
    // stable, so a later one paints over an earlier one.
    render->AddPass(RenderOrder::kOverlay + 100,
                    [title = std::move(title), detail = std::move(detail), until](RenderContext& ctx) {
                        const float left = until - Time::unscaledTime();
                        if (left <= 0) return;
                        // Opaque until the last second, then linear: with 0.25 s left, a is 0.25
                        // and the panel's alpha 0.88 * 0.25 = 0.22.
                        const float a = std::min(1.0f, left / kFade);
                        ctx.painter.FillRect({0, 0, kWidth, 92}, {0.25f, 0.02f, 0.06f, 0.88f * a});
                        // Covers y 90 to 92, the panel's bottom edge.
                        ctx.painter.FillRect({0, 90, kWidth, 2}, {1, 0.3f, 0.4f, a});
                        Line(ctx.text, title, {20, 12, kWidth - 40, 40}, 28, {1, 1, 1, a});
                        Line(ctx.text, detail, {20, 54, kWidth - 40, 30}, 18, {1, 0.8f, 0.8f, a});
                    });
}

}  // namespace eng

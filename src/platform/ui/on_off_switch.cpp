/*
 * Keeps an on/off state and, apart from it, a knob position that chases it. A click or submit goes
 * through Toggle to SetOn, which changes the state and raises the events at once; Update then
 * moves the knob over the following frames. Drawing reads both, so a slide needs no state of its
 * own.
 */
#include "platform/ui/on_off_switch.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/ui/ui_system.h"

namespace eng {

PURRO_REGISTER_COMPONENT(OnOffSwitch)

void OnOffSwitch::Awake() {
    Selectable::Awake();
    // Starts at rest on the loaded state, so a switch that begins on does not slide there.
    knob_ = isOn_ ? 1.f : 0.f;
}

void OnOffSwitch::Update() { Advance(Time::unscaledDeltaTime()); }

void OnOffSwitch::Advance(float dt) {
    float target = isOn_ ? 1.f : 0.f;
    if (knob_ == target) return;
    if (animationDuration <= 0) {
        knob_ = target;
        return;
    }
    // At the default 0.18 s, a 0.045 s frame moves the knob by 0.25. The min and max stop it
    // exactly on the target, which the equality test above relies on.
    float step = dt / animationDuration;
    knob_ = knob_ < target ? std::min(target, knob_ + step) : std::max(target, knob_ - step);
}

void OnOffSwitch::SetOnWithoutNotify(bool on) {
    isOn_ = on;
    knob_ = on ? 1.f : 0.f;
}

void OnOffSwitch::SetOn(bool on, bool animate) {
    if (on == isOn_) return;
    isOn_ = on;
    if (!animate) knob_ = on ? 1.f : 0.f;
    // Handlers may flip it back (each flip reports its own state) or destroy it.
    Ref<OnOffSwitch> self(this);
    if (on) onTurnOn.Invoke();
    else onTurnOff.Invoke();
    if (self) onValueChanged.Invoke(on);
}

void OnOffSwitch::Toggle() { SetOn(!isOn_, true); }

void OnOffSwitch::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    UISystem::Report(UISystem::Cue::Submit);
    Toggle();
}

void OnOffSwitch::OnSubmit() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    FlashPressed();
    UISystem::Report(UISystem::Cue::Submit);
    Toggle();
}

void OnOffSwitch::DrawUI(UIDrawContext& ctx) {
    const Rect& r = ctx.rect;
    if (r.width <= 4 || r.height <= 4) return;
    Color tint = currentTint();
    float a = std::min(1.f, tint.a) * ctx.alpha;
    if (a <= 0) return;
    Color rgb = tint.WithAlpha(1);
    // Eased, so the knob settles softly.
    float k = knob_ * knob_ * (3 - 2 * knob_);
    Color accent = MultiplyCapped(Color::Lerp(offColor, onColor, k), rgb);
    float radius = r.height * 0.5f;
    float knobR = radius - 5;
    // A 100 x 40 rectangle has radius 20, so the centre travels from 20 to 80 units past the left
    // edge; k = 0.5 puts it at 50.
    float cx = r.xMin() + radius + (r.width - 2 * radius) * k;
    Vector2 c{cx, r.center().y};
    Color knob = MultiplyCapped(knobColor, rgb);
    // The key lists the values the mesh is built from. Alpha is left out because it is applied at
    // draw time, so a fade alone needs no rebuild.
    if (track_.Stale(
            {r.x, r.y, r.width, r.height, k, accent.r, accent.g, accent.b, knob.r, knob.g, knob.b})) {
        ui_draw::NeonStyle body;
        Color dark{0.03f, 0.05f, 0.12f, 0.95f}, lit{accent.r * 0.3f, accent.g * 0.3f, accent.b * 0.3f, 0.95f};
        body.fill = Color::Lerp(dark, lit, k);
        body.border = accent;
        body.borderWidth = 2;
        body.glow = accent.WithAlpha(0.2f + 0.45f * k);
        body.glowRadius = 9;
        ui_draw::NeonStyle knobStyle;
        knobStyle.fill = knob;
        knobStyle.border = accent;
        knobStyle.borderWidth = 2;
        knobStyle.glow = accent.WithAlpha(0.7f);
        knobStyle.glowRadius = 7;
        Rect kr{c.x - knobR, c.y - knobR, knobR * 2, knobR * 2};
        std::vector<render::Shape> shapes{ui_draw::NeonShape(ui_draw::RoundedRect(r, radius, 8), body),
                                          ui_draw::NeonShape(ui_draw::RoundedRect(kr, knobR, 8), knobStyle)};
        track_.mesh = render::BuildSpriteMesh(shapes);
    }
    ui_draw::DrawMesh(ctx, track_, {1, 1, 1, a});
    // The caption sits on the side the knob left.
    const std::string& caption = isOn_ ? onLabel : offLabel;
    Rect free = isOn_ ? Rect{r.xMin() + 6, r.yMin(), r.width - 2 * radius - 6, r.height}
                      : Rect{r.xMin() + 2 * radius, r.yMin(), r.width - 2 * radius - 6, r.height};
    // The caption changes sides at the flip, so it starts transparent there and fades in as the
    // knob moves away: k = 0.25 while turning off gives 0.75.
    float settled = isOn_ ? k : 1 - k;
    ui_draw::DrawCaption(ctx, caption, free, r.height * 0.4f,
                         MultiplyCapped(isOn_ ? onColor : offColor, rgb).WithAlpha(a * settled));
}

}  // namespace eng

/*
 * Holds the on/off state of toggles and, where they share a group, the rule that one of them
 * turning on turns the others off. An enabled toggle is registered with its group, and changes at
 * run time go through Toggle::Set, which updates isOn_ first and then lets the group switch the
 * others off, each by its own Set. Event handlers run in the middle of this, so the group walks a
 * copied list of Refs. Drawing reads the resulting state and rebuilds a cached mesh only when its
 * inputs change.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_system.h"

namespace eng {

PURRO_REGISTER_COMPONENT(ToggleGroup)
PURRO_REGISTER_COMPONENT(Toggle)

// ---------------------------------------------------------------- group

void ToggleGroup::RegisterToggle(Toggle* t) {
    // A second registration is ignored, so the order of first registration stands;
    // EnsureValidState uses it to pick a winner.
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) { std::erase(toggles_, t); }

// `on` must already have isOn_ set. Each other toggle goes off through Set, and if Set found no
// toggle on while allowSwitchOff is false, it would turn that toggle back on.
void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
    // By reference: a handler may destroy a toggle of the group.
    std::vector<Ref<Toggle>> others(toggles_.begin(), toggles_.end());
    for (auto& r : others) {
        Toggle* t = r.get();
        if (!t || t == on || !t->isOn()) continue;
        if (sendCallback) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles_)
        if (t->isOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    Ref<ToggleGroup> self(this);
    bool saved = allowSwitchOff;
    // Without this, Set would keep the last toggle on.
    allowSwitchOff = true;
    std::vector<Ref<Toggle>> all(toggles_.begin(), toggles_.end());
    for (auto& r : all) {
        Toggle* t = r.get();
        if (!t) continue;
        if (sendCallback) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
    // A handler may have destroyed the group, in which case the flag must not be written back.
    if (self) allowSwitchOff = saved;
}

void ToggleGroup::EnsureValidState() {
    if (toggles_.empty()) return;
    if (!allowSwitchOff && !AnyTogglesOn()) {
        toggles_.front()->SetIsOn(true);
        return;
    }
    // The earliest registered wins: with A, B, C registered and B and C on, C goes off.
    auto on = ActiveToggles();
    if (on.size() > 1) NotifyToggleOn(on.front());
}

// ---------------------------------------------------------------- toggle

void Toggle::OnEnable() {
    Selectable::OnEnable();
    SetGroup(group.get());
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = registeredIn_.get()) g->UnregisterToggle(this);
    // `group` stays set, so OnEnable can join the same group again.
    registeredIn_.Reset();
    Selectable::OnDisable();
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = registeredIn_.get()) old->UnregisterToggle(this);
    registeredIn_.Reset();
    group = g;
    // A disabled toggle only remembers the group; OnEnable comes back here to register it.
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        registeredIn_ = g;
        // Joining a group that has a toggle on already: only one may be on.
        if (isOn_) g->NotifyToggleOn(this, true);
    }
}

void Toggle::Set(bool on, bool sendCallback) {
    if (isOn_ == on) return;
    const bool before = isOn_;
    isOn_ = on;
    ToggleGroup* g = registeredIn_.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // Turning off the only toggle that is on: isOn_ is already false, so AnyTogglesOn finds
        // none, the state returns to true and no event is sent. When B replaces A, B is on before
        // A is told to go off, so A stays off, and A's event runs before B's.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    if (isOn_ == before) return;  // the group kept it on
    if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::InternalToggle() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    UISystem::Report(UISystem::Cue::Submit);
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) InternalToggle();
}

void Toggle::OnSubmit() {
    // Tested here as well as in InternalToggle, so a toggle that can't react doesn't flash.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    FlashPressed();
    InternalToggle();
}

void Toggle::DrawUI(UIDrawContext& ctx) {
    if (Graphic* check = graphic.get()) {
        Color t = check->tint();
        check->SetTint(t.WithAlpha(isOn_ ? 1.f : 0.f));
    }
    if (graphic.get() || targetGraphic.get()) return;  // drawn by its own graphics
    const Rect& r = ctx.rect;
    // A 200 by 30 rectangle gives a box of side 30, with radius 15 as a radio button and 6 as a
    // check box.
    float side = std::min({r.height, r.width, 44.f});
    if (side <= 2) return;
    Rect box{r.xMin() + 2, r.center().y - side * 0.5f, side, side};
    Color tint = currentTint();
    // Alpha is applied when drawing and left out of the mesh key, so a fade doesn't rebuild the
    // mesh.
    float a = std::min(1.f, tint.a) * ctx.alpha;
    Color rgb = tint.WithAlpha(1);
    bool radio = registeredIn_.get() != nullptr;
    float radius = radio ? side * 0.5f : side * 0.2f;
    // Every value that shapes or colours the mesh must be in this key, or a change to it would
    // leave the old mesh on screen. Stale has cleared the mesh when it returns true, so the block
    // must fill it again.
    if (mesh_.Stale({box.x, box.y, box.width, box.height, isOn_ ? 1.f : 0.f, radio ? 1.f : 0.f, rgb.r, rgb.g,
                     rgb.b, boxColor.r, boxColor.g, boxColor.b, boxColor.a, checkColor.r, checkColor.g,
                     checkColor.b, checkColor.a})) {
        ui_draw::NeonStyle frame;
        frame.fill = Color{0.02f, 0.05f, 0.13f, 0.9f};
        frame.border = MultiplyCapped(boxColor, rgb);
        frame.borderWidth = 2;
        frame.glow = MultiplyCapped(boxColor, rgb).WithAlpha(0.35f);
        frame.glowRadius = 6;
        std::vector<render::Shape> shapes{
            ui_draw::NeonShape(ui_draw::RoundedRect(box, radius, radio ? 8 : 4), frame)};
        if (isOn_) {
            float inset = side * 0.24f;
            Rect mark{box.x + inset, box.y + inset, box.width - 2 * inset, box.height - 2 * inset};
            ui_draw::NeonStyle check;
            check.fill = MultiplyCapped(checkColor, rgb);
            check.glow = MultiplyCapped(checkColor, rgb).WithAlpha(0.8f);
            check.glowRadius = 8;
            shapes.push_back(ui_draw::NeonShape(
                ui_draw::RoundedRect(mark, radio ? mark.width * 0.5f : 3, radio ? 8 : 3), check));
        }
        mesh_.mesh = render::BuildSpriteMesh(shapes);
    }
    ui_draw::DrawMesh(ctx, mesh_, {1, 1, 1, a});
}

}  // namespace eng

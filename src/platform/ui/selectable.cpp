/*
 * Turns pointer events, focus and the interactable flag into one visual state and tints the target
 * graphic by it. The event handlers record counters and flags, currentState works the state out
 * from them when asked, and RefreshTransition passes the matching tint on. The UI system is told
 * of the control in OnEnable and told to drop it in OnDisable.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace eng {

void Selectable::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    if (!targetGraphic.WasSet()) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    if (auto* ui = UISystem::Current()) ui->AddSelectable(this);
}

void Selectable::OnDisable() {
    if (auto* ui = UISystem::Current()) ui->RemoveSelectable(this);
    // A control disabled under a pointer must not come back highlighted or pressed from old
    // counts.
    ResetPointerState();
    // White is the neutral tint, so the graphic keeps its own colour while the control is off.
    if (Graphic* g = targetGraphic.get()) g->SetTint({1, 1, 1, 1});
}

void Selectable::ResetPointerState() {
    pointerInside_ = 0;
    pointerDown_ = false;
    pressedUntil_ = -1;
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // Starts at the control's own object; a disabled group does not block.
    for (const GameObject* g = gameObject(); g; g = g->parent())
        for (auto* cg : g->GetComponents<CanvasGroup>())
            if (cg->enabled() && !cg->interactable) return false;
    return true;
}

bool Selectable::isSelected() const {
    auto* ui = UISystem::Current();
    return ui && ui->currentSelectedGameObject() == gameObject();
}

void Selectable::Select() {
    if (auto* ui = UISystem::Current()) ui->SetSelectedGameObject(gameObject());
}

void Selectable::FlashPressed(float seconds) { pressedUntil_ = Time::unscaledTime() + seconds; }

SelectionState Selectable::currentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if ((pointerDown_ && pointerInside_ > 0) || Time::unscaledTime() < pressedUntil_)
        return SelectionState::Pressed;
    if (pointerInside_ > 0) return SelectionState::Highlighted;
    if (auto* ui = UISystem::Current();
        ui && ui->focusVisible() && ui->currentSelectedGameObject() == gameObject())
        return SelectionState::Selected;
    return SelectionState::Normal;
}

Color Selectable::currentTint() const {
    switch (currentState()) {
        case SelectionState::Highlighted: return colors.highlightedColor;
        case SelectionState::Pressed: return colors.pressedColor;
        case SelectionState::Selected: return colors.selectedColor;
        case SelectionState::Disabled: return colors.disabledColor;
        case SelectionState::Normal: break;
    }
    return colors.normalColor;
}

void Selectable::RefreshTransition() {
    if (Graphic* g = targetGraphic.get()) g->SetTint(currentTint());
}

void Selectable::OnPointerEnter(PointerEventData&) { ++pointerInside_; }

void Selectable::OnPointerExit(PointerEventData&) {
    // An exit can follow a reset, and a negative count would swallow the next enter.
    if (pointerInside_ > 0) --pointerInside_;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (IsInteractable() && navigation.mode != NavigationMode::None) Select();
    pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = false;
}

}  // namespace eng

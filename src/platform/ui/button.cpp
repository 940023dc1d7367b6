/*
 * Clicks and submits both end in Press, which reports a cue before it runs the handlers.
 */
#include "platform/ui/button.h"

#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace eng {

PURRO_REGISTER_COMPONENT(Button)

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    UISystem::Report(GetComponent<BackButton>() ? UISystem::Cue::Cancel : UISystem::Cue::Submit);
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Press();
}

void Button::OnSubmit() {
    // Tested before Press does so again, because a disabled button must not flash.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    FlashPressed();
    Press();
}

}  // namespace eng

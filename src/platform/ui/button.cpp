/*
 * Left clicks and submits both end in Press, which raises onClick.
 */
#include "platform/ui/button.h"

namespace eng {

PURRO_REGISTER_COMPONENT(Button)

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Press();
}

void Button::OnSubmit() {
    // Tested here as well as in Press so that a disabled button does not flash.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    FlashPressed();
    Press();
}

}  // namespace eng

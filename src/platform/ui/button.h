#pragma once
// A push button: a click, Enter/Space or pad A while focused, or being the screen's back button
// runs its onClick handlers.
//
//   - type: Button
//     onClick: [{ target: Canvas/Title, component: C_TitleMenu, method: GameStartButtonPush }]
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace eng {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    PURRO_COMPONENT(Button)
public:
    UIEvent<> onClick;

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        PURRO_FIELD(onClick);
    }
    template <class V>
    static void Methods(V& v) {
        v("Press", &Button::PressFromEvent);
    }
    void PressFromEvent() { Press(); }

    // Runs onClick when the button is active and interactable; false when it did nothing.
    bool Press();

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
};

}  // namespace eng

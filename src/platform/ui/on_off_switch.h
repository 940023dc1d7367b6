#pragma once
// The UI kit's on/off switch: a pill with a knob that slides across when it flips. It keeps an
// on/off state; Toggle() flips it (with the slide) and raises onTurnOn or onTurnOff at once,
// then onValueChanged with the new state. A click, Enter/Space or pad A flips it.
//
//   - type: OnOffSwitch
//     isOn: true
//     onTurnOn:  [{ target: Canvas, component: C_OptionAction, method: DisplayShakeON }]
//     onTurnOff: [{ target: Canvas, component: C_OptionAction, method: DisplayShakeOFF }]
#include <string>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_event.h"

namespace eng {

class OnOffSwitch : public Selectable, public UIVisual, public IPointerClickHandler, public ISubmitHandler {
    PURRO_COMPONENT(OnOffSwitch)
public:
    UIEvent<> onTurnOn;
    UIEvent<> onTurnOff;
    UIEvent<bool> onValueChanged;
    float animationDuration = 0.18f;  // real seconds of the knob's slide
    Color onColor{0.1f, 0.95f, 1.0f, 1};
    Color offColor{0.45f, 0.5f, 0.65f, 1};
    Color knobColor{0.95f, 0.98f, 1.0f, 1};
    std::string onLabel = "ON";
    std::string offLabel = "OFF";

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("isOn", isOn_);
        PURRO_FIELD(onTurnOn);
        PURRO_FIELD(onTurnOff);
        PURRO_FIELD(onValueChanged);
        PURRO_FIELD(animationDuration);
        PURRO_FIELD(onColor);
        PURRO_FIELD(offColor);
        PURRO_FIELD(knobColor);
        PURRO_FIELD(onLabel);
        PURRO_FIELD(offLabel);
    }
    // What content may bind to other controls' events.
    template <class V>
    static void Methods(V& v) {
        v("Toggle", &OnOffSwitch::Toggle);
        v("SetOn", &OnOffSwitch::SetOnAnimated);
    }
    void SetOnAnimated(bool on) { SetOn(on, true); }

    UIVisual* AsVisual() override { return this; }
    void Awake() override;
    void Update() override;

    bool isOn() const { return isOn_; }
    // Flips the state with the slide and raises the events.
    void Toggle();
    // Sets the state; when it changes, the same as Toggle(). `animate` false jumps the knob.
    void SetOn(bool on, bool animate = true);
    // Sets the state without events or slide (restoring saved settings).
    void SetOnWithoutNotify(bool on);
    // Where the knob is: 0 off .. 1 on (between the two while sliding).
    float knobPosition() const { return knob_; }
    bool animating() const { return knob_ != (isOn_ ? 1.f : 0.f); }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;

    void DrawUI(UIDrawContext& ctx) override;
    bool HitsPointer() const override { return true; }

private:
    void Advance(float dt);
    bool isOn_ = false;
    float knob_ = 0;
    ui_draw::MeshCache track_;
};

}  // namespace eng

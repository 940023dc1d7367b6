#pragma once
// An on/off control (check box or radio button) and the group that lets only one of its
// toggles be on.
//
//   - type: Toggle
//     isOn: true
//     group: { path: Canvas/Range, component: ToggleGroup }
//     onValueChanged: [{ target: Canvas, component: C_OptionAction, method: CameraRangeChange }]
//
// Without a `graphic` (the check mark shown while on) and a `targetGraphic`, the toggle draws
// a neon check box at the left of its rectangle itself.
#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_event.h"

namespace eng {

class Toggle;

class ToggleGroup : public UIBehaviour {
    PURRO_COMPONENT(ToggleGroup)
public:
    bool allowSwitchOff = false;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(allowSwitchOff);
    }
    void Start() override { EnsureValidState(); }

    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle* on, bool sendCallback = true);
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Exactly one toggle on when switching off is not allowed (the first one registered).
    void EnsureValidState();
    const std::vector<Toggle*>& toggles() const { return toggles_; }

private:
    std::vector<Toggle*> toggles_;
};

class Toggle : public Selectable, public UIVisual, public IPointerClickHandler, public ISubmitHandler {
    PURRO_COMPONENT(Toggle)
public:
    Ref<ToggleGroup> group;
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;
    Color boxColor{0.3f, 0.9f, 1.0f, 1};
    Color checkColor{1.0f, 0.35f, 0.85f, 1};

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("isOn", isOn_);
        PURRO_FIELD(group);
        PURRO_FIELD(graphic);
        PURRO_FIELD(onValueChanged);
        PURRO_FIELD(boxColor);
        PURRO_FIELD(checkColor);
    }
    template <class V>
    static void Methods(V& v) {
        v("SetIsOn", &Toggle::SetIsOn);
    }

    UIVisual* AsVisual() override { return this; }
    void OnEnable() override;
    void OnDisable() override;

    bool isOn() const { return isOn_; }
    // Sets the state; onValueChanged runs when it changed (a group may keep a toggle on).
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;

    void DrawUI(UIDrawContext& ctx) override;
    bool HitsPointer() const override { return true; }

private:
    friend class ToggleGroup;
    void Set(bool on, bool sendCallback);
    void InternalToggle();
    bool isOn_ = false;
    Ref<ToggleGroup> registeredIn_;
    ui_draw::MeshCache mesh_;
};

}  // namespace eng

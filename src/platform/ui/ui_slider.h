#pragma once
// A slider: a value within [minValue, maxValue], whole numbers optional, and the value-changed
// event; dragged with the pointer (or the finger) along its track, stepped by the arrow keys,
// d-pad or stick while focused.
//
//   - type: Slider
//     minValue: 0
//     maxValue: 100
//     wholeNumbers: true
//     value: 50
//     onValueChanged: [{ target: Canvas, component: C_OptionAction, method: BGMChange }]
//
// With `fillRect` and `handleRect` set, the slider moves those elements (their anchors follow
// the value) and leaves the drawing to their images; without them it draws a neon track,
// fill and handle itself.
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/content/reflect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_event.h"

namespace eng {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable,
               public UIVisual,
               public IInitializePotentialDragHandler,
               public IDragHandler {
    PURRO_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;
    Color trackColor{0.3f, 0.9f, 1.0f, 1};
    Color fillColor{0.1f, 0.95f, 1.0f, 1};
    Color handleColor{1.0f, 0.35f, 0.85f, 1};

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        PURRO_FIELD(minValue);
        PURRO_FIELD(maxValue);
        PURRO_FIELD(wholeNumbers);
        v("value", value_);
        PURRO_FIELD(direction);
        PURRO_FIELD(fillRect);
        PURRO_FIELD(handleRect);
        PURRO_FIELD(onValueChanged);
        PURRO_FIELD(trackColor);
        PURRO_FIELD(fillColor);
        PURRO_FIELD(handleColor);
    }
    template <class V>
    static void Methods(V& v) {
        v("SetValue", &Slider::SetValue);
        v("SetNormalizedValue", &Slider::SetNormalizedValue);
    }

    float value() const { return value_; }
    // Clamps (and rounds for whole numbers), then tells the listeners when the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

    using Listener = std::function<void(float)>;
    // Code listeners; the handlers bound in content stay.
    int AddListener(Listener l, Object* owner = nullptr) {
        return onValueChanged.AddListener(std::move(l), owner);
    }
    void RemoveAllListeners() { onValueChanged.RemoveAllListeners(); }

    UIVisual* AsVisual() override { return this; }
    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    bool HandleMove(MoveDirection dir) override;

    void DrawUI(UIDrawContext& ctx) override;
    bool HitsPointer() const override { return true; }

    bool horizontal() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    }
    bool reversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }
    // Moves the fill and handle elements to the value.
    void UpdateVisuals();

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    // The track the pointer is measured along: an element and its rectangle.
    bool TrackArea(const Transform*& space, Rect& track) const;
    void FollowPointer(const PointerEventData& e);
    float value_ = 0;
    float grabOffset_ = 0;  // where on the handle the pointer took it, along the track
    ui_draw::MeshCache mesh_;
};

}  // namespace eng

PURRO_ENUM(eng::SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

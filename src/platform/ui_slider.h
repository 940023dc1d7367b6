#pragma once
// A slider's value model: value within [minValue, maxValue], whole numbers optional, and the
// value-changed event. Drawing and pointer dragging belong to the UI kit.
#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/reflect.h"

namespace eng {

class Slider : public Component {
    PURRO_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;

    template <class V>
    void Fields(V& v) {
        v("minValue", minValue);
        v("maxValue", maxValue);
        v("wholeNumbers", wholeNumbers);
        v("interactable", interactable);
        v("value", value_);
    }

    float value() const { return value_; }
    // Clamps (and rounds for whole numbers), then tells the listeners when the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

    using Listener = std::function<void(float)>;
    void AddListener(Listener l) { onValueChanged_.push_back(std::move(l)); }
    void RemoveAllListeners() { onValueChanged_.clear(); }

private:
    float Constrain(float v) const;
    float value_ = 0;
    std::vector<Listener> onValueChanged_;
};

}  // namespace eng

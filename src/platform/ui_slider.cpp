/*
 * Both setters use the same clamp-and-round step, and only SetValue calls the listeners, when the
 * constrained value differs from the stored one.
 */
#include "platform/ui_slider.h"

#include <cmath>

namespace eng {

PURRO_REGISTER_COMPONENT(Slider)

float Slider::Constrain(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) { value_ = Constrain(v); }

void Slider::SetValue(float v) {
    float nv = Constrain(v);
    if (nv == value_) return;
    value_ = nv;
    // Iterates over a copy, so a listener may add or clear listeners during the calls.
    auto listeners = onValueChanged_;
    for (auto& l : listeners) l(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return (value_ - minValue) / (maxValue - minValue);
}

}  // namespace eng

#pragma once
// Easing curves for tweens: f(0) = 0 and f(1) = 1 for every curve; Back and Elastic overshoot
// in between.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/content/reflect.h"

namespace eng {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curve every tween gets unless it asks for another.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Shape parameters of the curves that take one.
struct EaseParams {
    float overshoot = 1.70158f;  // Back: how far it goes beyond the ends
    float amplitude = 1.f;       // Elastic: at least 1
    float period = 0.3f;         // Elastic: seconds of one swing relative to a duration of 1
};

// t in [0, 1]; values outside are clamped.
float Evaluate(Ease ease, float t, const EaseParams& params = {});

}  // namespace eng

// Ease members by name for content files (written by hand: more members than PURRO_ENUM takes).
template <>
struct eng::EnumTraits<eng::Ease> {
    static const std::vector<std::pair<const char*, eng::Ease>> entries;
};

/*
 * Turns linear progress into eased progress, one formula per curve, and lists the curves by name.
 * Evaluate returns exactly 0 and 1 at the ends before it picks a formula. Out curves mirror their
 * In curve as 1 - f(1 - t), and InOut curves join a half-size In and Out at t = 0.5, Back with a
 * larger overshoot. The functions keep no state, so the order of calls does not matter.
 */
#include "platform/tween/tween_ease.h"

#include <cmath>

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;

// Four parabolas that meet at 1. The first reaches 1 at t = 1/2.75, as 7.5625 is 2.75 squared. The
// second is centred on 1.5/2.75 and reaches 0.5/2.75 to each side, which adds 0.25 to its low
// point of 0.75; the later ones dip to 0.9375 and 0.984375.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic curves with a free amplitude and period; the amplitude only widens the swing
// when above 1, as a smaller one could not reach the ends.
float InElastic(float t, const EaseParams& p) {
    // Without this return the formula could leave a small rest at 0, up to a/1024.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // A period of 0 would divide by zero below.
    float period = p.period > 0 ? p.period : 0.3f;
    float a = p.amplitude;
    // Shifts the sine so that the curve ends on 1: at t = 1 the result is a * sin(2 * kPi * s /
    // period). With a = 1, a quarter period makes the sine 1; with a = 2, the asin makes it 0.5,
    // and 2 * 0.5 is 1.
    float s;
    if (a < 1) {
        a = 1;
        s = period / 4;
    } else {
        s = period / (2 * kPi) * std::asin(1 / a);
    }
    t -= 1;
    return -(a * std::pow(2.f, 10 * t) * std::sin((t - s) * (2 * kPi) / period));
}

float OutElastic(float t, const EaseParams& p) { return 1 - InElastic(1 - t, p); }

}  // namespace

float Evaluate(Ease ease, float t, const EaseParams& p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float s = p.overshoot;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        // Both halves give 0.5 at t = 0.5. The factor is 0.5 * 2^n for power n: 2 here, then 4, 8
        // and 16 for the higher powers.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1 - t;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = 1 - t;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = 1 - t;
            return 1 - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = 1 - t;
            return 1 - 16 * u * u * u * u * u;
        }
        // The exponential curves are rescaled so that they meet 0 and 1 exactly.
        case Ease::InExpo: return (std::pow(2.f, 10 * (t - 1)) - 0.0009765625f) / (1 - 0.0009765625f);
        case Ease::OutExpo: return 1 - Evaluate(Ease::InExpo, 1 - t, p);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * Evaluate(Ease::InExpo, 2 * t, p)
                            : 0.5f + 0.5f * Evaluate(Ease::OutExpo, 2 * t - 1, p);
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: {
            float u = t - 1;
            return std::sqrt(1 - u * u);
        }
        case Ease::InOutCirc:
            return t < 0.5f ? 0.5f * (1 - std::sqrt(1 - 4 * t * t))
                            : 0.5f * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
        case Ease::InBack: return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            // Halving the curve also halves its dip below 0, so the overshoot is raised first. The
            // default 1.70158 dips by about 0.1 in InBack; k is then about 2.595 and dips by 0.2,
            // and half of that is 0.1 again.
            float k = s * 1.525f;
            if (t < 0.5f) {
                float u = 2 * t;
                return 0.5f * (u * u * ((k + 1) * u - k));
            }
            float u = 2 * t - 2;
            return 0.5f * (u * u * ((k + 1) * u + k) + 2);
        }
        case Ease::InElastic: return InElastic(t, p);
        case Ease::OutElastic: return OutElastic(t, p);
        case Ease::InOutElastic:
            return t < 0.5f ? 0.5f * InElastic(2 * t, p) : 0.5f + 0.5f * OutElastic(2 * t - 1, p);
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f + 0.5f * OutBounce(2 * t - 1);
    }
    // Reached only by a value without a case above, which then moves linearly.
    return t;
}

}  // namespace eng

// Follows the order of the enum. A new Ease member needs an entry here and a case in Evaluate; the
// compiler does not demand the entry.
const std::vector<std::pair<const char*, eng::Ease>> eng::EnumTraits<eng::Ease>::entries = {
    {"Linear", eng::Ease::Linear},           {"InSine", eng::Ease::InSine},
    {"OutSine", eng::Ease::OutSine},         {"InOutSine", eng::Ease::InOutSine},
    {"InQuad", eng::Ease::InQuad},           {"OutQuad", eng::Ease::OutQuad},
    {"InOutQuad", eng::Ease::InOutQuad},     {"InCubic", eng::Ease::InCubic},
    {"OutCubic", eng::Ease::OutCubic},       {"InOutCubic", eng::Ease::InOutCubic},
    {"InQuart", eng::Ease::InQuart},         {"OutQuart", eng::Ease::OutQuart},
    {"InOutQuart", eng::Ease::InOutQuart},   {"InQuint", eng::Ease::InQuint},
    {"OutQuint", eng::Ease::OutQuint},       {"InOutQuint", eng::Ease::InOutQuint},
    {"InExpo", eng::Ease::InExpo},           {"OutExpo", eng::Ease::OutExpo},
    {"InOutExpo", eng::Ease::InOutExpo},     {"InCirc", eng::Ease::InCirc},
    {"OutCirc", eng::Ease::OutCirc},         {"InOutCirc", eng::Ease::InOutCirc},
    {"InBack", eng::Ease::InBack},           {"OutBack", eng::Ease::OutBack},
    {"InOutBack", eng::Ease::InOutBack},     {"InElastic", eng::Ease::InElastic},
    {"OutElastic", eng::Ease::OutElastic},   {"InOutElastic", eng::Ease::InOutElastic},
    {"InBounce", eng::Ease::InBounce},       {"OutBounce", eng::Ease::OutBounce},
    {"InOutBounce", eng::Ease::InOutBounce},
};

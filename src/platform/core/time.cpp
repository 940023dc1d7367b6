/*
 * Advances the shared clock once per frame and returns it to its defaults for a new world.
 */
#include "platform/core/time.h"

#include <algorithm>

namespace eng {

void Time::BeginFrame(float realElapsed) {
    // Limits a stall: 2 s elapsed advances real time by 1/3 s.
    float real = std::clamp(realElapsed, 0.f, kMaxDelta);
    unscaledDelta_ = real;
    delta_ = real * scale_;
    unscaledTime_ += real;
    time_ += delta_;
    ++frame_;
}

void Time::Reset() {
    delta_ = unscaledDelta_ = 0;
    scale_ = 1;
    fixedDelta_ = 0.02f;
    time_ = unscaledTime_ = 0;
    frame_ = 0;
    inFixed_ = false;
}

}  // namespace eng

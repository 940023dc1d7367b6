#pragma once
// A segmented gauge: its segments, each lit from a percentage of the maximum on. The hit and
// spirit point gauges and the weapon panel's magazine gauge are made of them.
#include <vector>

#include "platform/engine.h"

// One segment of a segmented gauge: lit from this percentage of the maximum on.
struct C_StatusGaugeObj {
    eng::Ref<eng::GameObject> m_Obj;
    float m_Proportion = 0;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Obj);
        PURRO_FIELD(m_Proportion);
    }
};

namespace purro {
// Lights each segment whose percentage the value reaches.
void LightSegments(const std::vector<C_StatusGaugeObj>& segments, float value, float max);
}  // namespace purro

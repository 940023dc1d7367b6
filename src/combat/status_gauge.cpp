#include "combat/status_gauge.h"

namespace purro {

void LightSegments(const std::vector<C_StatusGaugeObj>& segments, float value, float max) {
    // A maximum of 0 shows an empty gauge rather than a division by zero.
    float p = max > 0 ? value / max * 100 : 0;
    for (const auto& s : segments)
        if (s.m_Obj) s.m_Obj->SetActive(p >= s.m_Proportion);
}

}  // namespace purro

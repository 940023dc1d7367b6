#pragma once
// Switches a hazard's colliders on and off in a steady beat, so that whatever stands in it
// is entered again on every pulse. The pictures glow while it is on and dim while it is off.
#include <vector>

#include "platform/animation/animation.h"
#include "platform/engine.h"
#include "platform/graphics/graphics.h"

class C_HazardPulse : public eng::Component {
    PURRO_COMPONENT(C_HazardPulse)
public:
    float m_OnTime = 0.6f;
    float m_OffTime = 0.4f;
    float m_Offset = 0;        // seconds into the beat at the start
    float m_OffAlpha = 0.25f;  // picture alpha while off

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_OnTime);
        PURRO_FIELD(m_OffTime);
        PURRO_FIELD(m_Offset);
        PURRO_FIELD(m_OffAlpha);
    }

    void Start() override;
    void Update() override;
    bool IsOn() const { return m_On; }

private:
    void Apply(bool on);
    float m_Time = 0;
    bool m_On = true;
    std::vector<eng::Ref<eng::SpriteRenderer>> m_Renderers;
    std::vector<eng::Color> m_Colors;
};

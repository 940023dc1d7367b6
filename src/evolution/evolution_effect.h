#pragma once
// The evolution's burst of light: a ring that swells and fades, sparks that fly off, the
// character's picture punched in scale; the object removes itself when it is over.
#include "platform/engine.h"

class C_EvolutionEffect : public eng::Component {
    PURRO_COMPONENT(C_EvolutionEffect)
public:
    eng::Ref<eng::Transform> m_RingTrans;  // swells from 0 to m_RingScale
    eng::Ref<eng::SpriteRenderer> m_RingSprite;
    float m_RingScale = 4;
    float m_Duration = 1.2f;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_RingTrans);
        PURRO_FIELD(m_RingSprite);
        PURRO_FIELD(m_RingScale);
        PURRO_FIELD(m_Duration);
    }
    void Start() override;
};

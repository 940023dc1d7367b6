#pragma once
// A deadly area: the player entering it drops to 0 hit points and dies in its next step. A fall
// has its own cue, so the player knows what happened: a sound and an effect where it fell.
#include <string>

#include "platform/engine.h"

class C_HitDestroy : public eng::Component {
    PURRO_COMPONENT(C_HitDestroy)
public:
    std::string m_FallSound;         // "" for none
    eng::PrefabRef m_FallEffectObj;  // at the player as it falls in; may be empty

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_FallSound);
        PURRO_FIELD(m_FallEffectObj);
    }

    void OnTriggerEnter2D(eng::Collider2D* other) override;
};

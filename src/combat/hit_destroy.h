#pragma once
// A deadly area: the player entering it drops to 0 hit points and dies in its next step.
#include "platform/engine.h"

class C_HitDestroy : public eng::Component {
    PURRO_COMPONENT(C_HitDestroy)
public:
    template <class V>
    void Fields(V&) {}

    void OnTriggerEnter2D(eng::Collider2D* other) override;
};

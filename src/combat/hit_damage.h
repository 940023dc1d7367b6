#pragma once
// A damaging wall: hurts the player while it stands on it and once per entry into its trigger.
#include "platform/engine.h"

class C_HitDamage : public eng::Component {
    PURRO_COMPONENT(C_HitDamage)
public:
    template <class V>
    void Fields(V&) {}

    void OnCollisionStay2D(const eng::Collision2D& c) override;
    void OnTriggerEnter2D(eng::Collider2D* other) override;
};

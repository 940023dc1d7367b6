#pragma once
// A damaging wall or hazard: hurts the player in every physics step it stands against it, and
// once per entry into its trigger area. On the creeping map wall the solid contact counts only
// while the wall's C_WallObj is active and enabled (the floor flow switches it): the wall names
// itself as the contact gate, and as the cause of the hurt, when it wakes.
#include "combat/player_hit.h"
#include "platform/engine.h"

class C_HitDamage : public eng::Component {
    PURRO_COMPONENT(C_HitDamage)
public:
    template <class V>
    void Fields(V&) {}

    static constexpr float kDamage = 20;

    // The component whose being active and enabled lets solid contacts hurt; none: they always do.
    eng::Ref<eng::Component> m_ContactGate;
    // What the player's last hit is noted as.
    purro::PlayerHit::Kind m_Cause = purro::PlayerHit::Kind::Hazard;

    void OnCollisionStay2D(const eng::Collision2D& c) override;
    void OnTriggerEnter2D(eng::Collider2D* other) override;

private:
    bool WallAllowsContact() const;
};

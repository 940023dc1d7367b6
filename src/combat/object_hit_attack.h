#pragma once
// Hurts what it touches with the attack values of its status: shots, swings, enemy bodies.
// Sides come from physics layers: the attack takes its master's layer and spares that layer.
// In trigger mode the tag of what it touches also decides who is hurt; in collision mode
// every status on another layer is.
#include <cstdint>

#include "combat/object_status.h"
#include "platform/engine.h"

class C_ObjectHitAttack : public eng::Component {
    PURRO_COMPONENT(C_ObjectHitAttack)
public:
    eng::Ref<C_ObjectStatus> m_ObjectStatus;   // whose attack values apply
    eng::Ref<eng::GameObject> m_MasterObject;  // the owning character
    eng::PrefabRef m_HitEffectObject;          // spawned, with a bell, where a hit hurts; may be empty
    bool m_HitMeDestroy = false;
    bool m_IsTriggerMode = false;            // trigger area, else solid collisions
    eng::Ref<C_ObjectStatus> m_HitObjectST;  // last target

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_ObjectStatus);
        PURRO_FIELD(m_MasterObject);
        PURRO_FIELD(m_HitEffectObject);
        PURRO_FIELD(m_HitMeDestroy);
        PURRO_FIELD(m_IsTriggerMode);
        PURRO_FIELD(m_HitObjectST);
    }

    static constexpr const char* kHitSound = "SE7_Bell1";
    // Quick attacks hit many times a second: the bell rings at most this often (game seconds);
    // the effect shows at every hit.
    static constexpr float kHitSoundGap = 0.25f;

    // Hit effects shown by the player's attacks since the last reset (the run report's).
    static int64_t& PlayerHitEffects();

    void Start() override;
    void OnTriggerEnter2D(eng::Collider2D* other) override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;

    // The amount a trigger hit deals: the attack point plus a whole random spread in
    // [-d, d) with d the truncated deflection, never below 0.
    static float RollDamage(float attackPoint, float deflectionPoint);

private:
    void HitEffect();
    void Shake(float k) const;
    void DamageRoll();
    float AttackPoint() const { return m_ObjectStatus ? m_ObjectStatus->m_AttackPoint : 0; }
};

/*
 * Both physics callbacks end in HurtPlayer, which passes over anything but a player-tagged object
 * with a status; only the solid-contact path asks the gate first.
 */
#include "combat/hit_damage.h"

#include "base/player_names.h"
#include "combat/object_status.h"
#include "combat/player_hit.h"
#include "platform/physics/collider2d.h"

PURRO_REGISTER_COMPONENT(C_HitDamage)

namespace {

void HurtPlayer(purro::PlayerHit::Kind cause, eng::GameObject* other) {
    if (!other || !other->CompareTag(purro::kPlayerTag)) return;
    auto* st = other->GetComponent<C_ObjectStatus>();
    if (!st) return;
    purro::PlayerHit::Note(cause);
    // The loss is per call and not scaled by time: five physics steps of contact cost 5 * 20 = 100
    // hit points.
    st->m_HitPoint -= C_HitDamage::kDamage;
}

}  // namespace

bool C_HitDamage::WallAllowsContact() const {
    // A hazard that is not the map wall always hurts.
    if (!m_ContactGate) return true;
    return m_ContactGate->isActiveAndEnabled();
}

void C_HitDamage::OnCollisionStay2D(const eng::Collision2D& c) {
    if (!c.collider || !WallAllowsContact()) return;
    HurtPlayer(m_Cause, c.collider->gameObject());
}

void C_HitDamage::OnTriggerEnter2D(eng::Collider2D* other) {
    if (other) HurtPlayer(m_Cause, other->gameObject());
}

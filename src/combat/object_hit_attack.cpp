#include "combat/object_hit_attack.h"

PURRO_REGISTER_COMPONENT(C_ObjectHitAttack)

void C_ObjectHitAttack::Start() {
    if (m_MasterObject) gameObject()->SetLayer(m_MasterObject->layer());
}

void C_ObjectHitAttack::OnTriggerEnter2D(eng::Collider2D*) {}

void C_ObjectHitAttack::OnCollisionEnter2D(const eng::Collision2D&) {}

#include "combat/hit_damage.h"

PURRO_REGISTER_COMPONENT(C_HitDamage)

void C_HitDamage::OnCollisionStay2D(const eng::Collision2D&) {}

void C_HitDamage::OnTriggerEnter2D(eng::Collider2D*) {}

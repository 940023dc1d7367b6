/*
 * Writes 0 to the player's hit points on entry; other objects, and a player without a status, are
 * ignored.
 */
#include "combat/hit_destroy.h"

#include "combat/object_status.h"
#include "platform/physics/collider2d.h"

PURRO_REGISTER_COMPONENT(C_HitDestroy)

void C_HitDestroy::OnTriggerEnter2D(eng::Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("Chara_Player")) return;
    if (auto* st = other->gameObject()->GetComponent<C_ObjectStatus>()) st->m_HitPoint = 0;
}

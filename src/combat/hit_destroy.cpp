#include "combat/hit_destroy.h"

PURRO_REGISTER_COMPONENT(C_HitDestroy)

void C_HitDestroy::OnTriggerEnter2D(eng::Collider2D*) {}

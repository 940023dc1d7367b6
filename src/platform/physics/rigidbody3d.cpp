/*
 * Moves an awake, non-kinematic body by writing its integrated motion straight to the transform.
 */
#include "platform/physics/rigidbody3d.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace eng {

PURRO_REGISTER_COMPONENT(Rigidbody)

void Rigidbody::Sleep() {
    sleeping_ = true;
    velocity = {};
    angularVelocity = {};
}

void Rigidbody::FixedUpdate() {
    if (sleeping_ || isKinematic) return;
    float dt = Time::fixedDeltaTime();
    // Velocity is updated before position, so a resting body falls 9.81 * dt * dt in its first
    // step.
    if (useGravity) velocity.y -= 9.81f * dt;
    Transform* t = transform();
    t->SetPosition(t->position() + velocity * dt);
    t->SetLocalEulerAngles(t->localEulerAngles() + angularVelocity * dt);
}

}  // namespace eng

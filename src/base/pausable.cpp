/*
 * Update watches for a change of the flag and calls Pause or Resume once per change. Pause records
 * the velocities of the awake bodies and puts them to sleep; Resume wakes the same bodies and
 * gives the velocities back.
 */
#include "base/pausable.h"

#include <algorithm>

PURRO_REGISTER_COMPONENT(Pausable)

void Pausable::Update() {
    if (pausing != prevPausing) {
        if (pausing) Pause();
        else Resume();
        prevPausing = pausing;
    }
}

void Pausable::Pause() {
    pausingRigidbodies.clear();
    for (eng::Rigidbody* rb : gameObject()->GetComponentsInChildren<eng::Rigidbody>()) {
        // Bodies already at rest stay out of the list, so Resume does not wake them.
        if (rb->IsSleeping()) continue;
        bool ignored =
            std::any_of(ignoreGameObjects.begin(), ignoreGameObjects.end(),
                        [&](const eng::Ref<eng::GameObject>& g) { return g.get() == rb->gameObject(); });
        if (!ignored) pausingRigidbodies.emplace_back(rb);
    }
    rigidbodyVelocities.assign(pausingRigidbodies.size(), RigidbodyVelocity{});
    for (size_t i = 0; i < pausingRigidbodies.size(); ++i) {
        eng::Rigidbody* rb = pausingRigidbodies[i].get();
        // Read before Sleep, while the body still has its motion.
        rigidbodyVelocities[i] = RigidbodyVelocity(*rb);
        rb->Sleep();
    }
}

void Pausable::Resume() {
    for (size_t i = 0; i < pausingRigidbodies.size(); ++i) {
        eng::Rigidbody* rb = pausingRigidbodies[i].get();
        if (!rb) continue;  // destroyed while paused
        // Woken first, then given its velocities, so that waking cannot disturb the restored
        // values.
        rb->WakeUp();
        rb->velocity = rigidbodyVelocities[i].velocity;
        rb->angularVelocity = rigidbodyVelocities[i].angularVeloccity;
    }
}

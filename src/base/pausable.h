/*
 * Pairs a pause flag set from outside with the state a freeze has to remember: the flag's previous
 * value, the bodies and their velocities.
 */
#pragma once
// Freezes and restores the 3D rigid bodies below its object, following its `pausing` flag.
#include <vector>

#include "platform/engine.h"
#include "platform/physics/rigidbody3d.h"

class Pausable : public eng::Component {
    PURRO_COMPONENT(Pausable)
public:
    struct RigidbodyVelocity {
        eng::Vector3 velocity;
        eng::Vector3 angularVeloccity;
        RigidbodyVelocity() = default;
        // Copies both velocities, so later changes to the body do not reach the snapshot.
        explicit RigidbodyVelocity(const eng::Rigidbody& rb)
            : velocity(rb.velocity), angularVeloccity(rb.angularVelocity) {}
    };

    bool pausing = false;
    std::vector<eng::Ref<eng::GameObject>> ignoreGameObjects;
    bool prevPausing = false;
    std::vector<RigidbodyVelocity> rigidbodyVelocities;
    std::vector<eng::Ref<eng::Rigidbody>> pausingRigidbodies;

    template <class V>
    void Fields(V& v) {
        // Only these two come from the scene; the other members are run-time state.
        PURRO_FIELD(pausing);
        PURRO_FIELD(ignoreGameObjects);
    }

    void Update() override;
    void Pause();
    void Resume();
};

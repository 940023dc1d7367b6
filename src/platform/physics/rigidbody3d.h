#pragma once
// A small 3D rigid body: velocity, angular velocity and sleeping. It moves its transform in
// the physics step while awake; there is no 3D collision.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/content/reflect.h"

namespace eng {

class Rigidbody : public Component {
    PURRO_COMPONENT(Rigidbody)
public:
    Vector3 velocity{};
    Vector3 angularVelocity{};  // degrees per second about each axis
    bool isKinematic = false;
    bool useGravity = false;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(velocity);
        PURRO_FIELD(angularVelocity);
        PURRO_FIELD(isKinematic);
        PURRO_FIELD(useGravity);
        v("sleeping", sleeping_);
    }

    bool IsSleeping() const { return sleeping_; }
    // A sleeping body stands still until woken.
    void Sleep();
    void WakeUp() { sleeping_ = false; }
    void FixedUpdate() override;

private:
    bool sleeping_ = false;
};

}  // namespace eng

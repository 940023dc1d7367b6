#pragma once
// A 2D rigid body. Dynamic bodies move under gravity, forces and contacts and write their
// placement back to the transform after each physics step; kinematic and static bodies
// follow their transform (kinematic ones also move by their velocity and MovePosition).
// Colliders on this object and on children without a body of their own move with it.
#include "platform/core/component.h"
#include "platform/physics/field_checks.h"
#include "platform/physics/hook_list.h"
#include "platform/physics/physics_types.h"
#include "platform/content/reflect.h"

namespace eng {

class PhysicsSystem;
namespace physics_detail {
struct BodyRec;
}

class Rigidbody2D final : public Component {
    PURRO_COMPONENT(Rigidbody2D)
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    template <class V>
    void Fields(V& v) {
        v("bodyType", bodyType_);
        v("simulated", simulated_);
        v("gravityScale", gravityScale_);
        // 0: from the colliders' density and area.
        physics_detail::CheckedField(v, "mass", mass_, physics_detail::NotNegative("mass"));
        physics_detail::CheckedField(v, "drag", drag_, physics_detail::NotNegative("drag"));
        physics_detail::CheckedField(v, "angularDrag", angularDrag_,
                                     physics_detail::NotNegative("angularDrag"));
        v("freezeRotation", freezeRotation_);
        v("collisionDetection", collisionDetection_);
    }

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    // true: kinematic; false: dynamic.
    void SetIsKinematic(bool kinematic);

    // Off: the body leaves the simulation (no contacts, no motion) and keeps its velocity.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    // The body's mass: set explicitly, else from the colliders' density and area.
    float mass() const;
    // A value above 0 fixes the mass; 0 returns to the automatic mass.
    void SetMass(float mass);
    bool useAutoMass() const { return mass_ <= 0; }
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    CollisionDetectionMode2D collisionDetectionMode() const { return collisionDetection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode);

    // Force: applied over the next step. Impulse: velocity += impulse / mass at once.
    // Only dynamic, simulated bodies respond.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPosition, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // Moves the body to the position (rotation) during the next step, sweeping through
    // what lies between so that contacts happen; meant for kinematic bodies.
    void MovePosition(Vector2 position);
    void MoveRotation(float degrees);

    // World placement of the body (of its object while it has none).
    Vector2 position() const;
    void SetPosition(Vector2 position);  // teleports, transform included
    float rotation() const;              // degrees
    void SetRotation(float degrees);
    Vector2 worldCenterOfMass() const;

    // The body's touching solid contacts as of the last step (triggers left out); out is
    // cleared first. Cheap enough to call every frame: it walks Box2D's own contact list.
    void GetContacts(std::vector<BodyContact2D>& out) const;

    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    void ApplyMass();
    void Teleport(Vector2 position, const float* degrees);

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    float gravityScale_ = 1;
    float mass_ = 0;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    CollisionDetectionMode2D collisionDetection_ = CollisionDetectionMode2D::Discrete;
    // Kept while there is no body.
    Vector2 velocity_{};
    float angularVelocity_ = 0;

    PhysicsSystem* system_ = nullptr;
    physics_detail::BodyRec* rec_ = nullptr;
    bool registered_ = false;         // enabled and taking part in the simulation
    physics_detail::HookList hooks_;  // on this body's object
};

}  // namespace eng

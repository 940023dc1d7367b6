/*
 * Keeps a 2D body's settings and carries them over to its Box2D body while rec_ points to one.
 * Without a body, setters still store their values, and the getters for motion and placement fall
 * back to stored fields or the transform. Changes to body type, simulation and placement go
 * through PhysicsSystem, which is also flushed before mass is used, so that pending collider
 * changes count. Angles are degrees here and radians in Box2D, so they are converted at each
 * crossing.
 */
#include "platform/physics/rigidbody2d.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/physics_system.h"

namespace eng {

PURRO_REGISTER_COMPONENT(Rigidbody2D)

namespace {
inline b2Vec2 B2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 V2(const b2Vec2& v) { return {v.x, v.y}; }
}  // namespace

Rigidbody2D::~Rigidbody2D() {
    if (system_ && rec_) system_->RigidbodyForgotten(this);
}

void Rigidbody2D::OnEnable() {
    // Looked up once and then kept, so enabling again reuses the same system. With no current
    // system the component stays usable and just stores its settings.
    if (!system_) system_ = PhysicsSystem::Current();
    if (system_) system_->RigidbodyEnabled(this);
}

void Rigidbody2D::OnDisable() {
    if (system_) system_->RigidbodyDisabled(this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (bodyType_ == type) return;
    // Stored before the call, so the system already reads the new type from this component.
    bodyType_ = type;
    if (system_) system_->BodyTypeChanged(this);
}

void Rigidbody2D::SetIsKinematic(bool kinematic) {
    // Passing false also turns a static body into a dynamic one, since the old type is not
    // consulted.
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated_ == simulated) return;
    simulated_ = simulated;
    if (system_) system_->SimulatedChanged(this);
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (gravityScale_ == scale) return;
    gravityScale_ = scale;
    if (rec_) {
        rec_->body->SetGravityScale(scale);
        // A body resting asleep under no gravity must feel the new one.
        if (rec_->body->GetType() == b2_dynamicBody) rec_->body->SetAwake(true);
    }
}

Vector2 Rigidbody2D::velocity() const { return rec_ ? V2(rec_->body->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::SetVelocity(Vector2 v) {
    // A static body ignores the call entirely, so the stored velocity keeps its old value too.
    if (bodyType_ == RigidbodyType2D::Static) return;
    velocity_ = v;
    if (rec_) rec_->body->SetLinearVelocity(B2(v));
}

float Rigidbody2D::angularVelocity() const {
    return rec_ ? rec_->body->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (bodyType_ == RigidbodyType2D::Static) return;
    angularVelocity_ = degreesPerSecond;
    if (rec_) rec_->body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

float Rigidbody2D::mass() const {
    // Colliders waiting to be added would otherwise be missing from the sum.
    if (system_) system_->Flush();
    // With neither a body nor an explicit mass the answer is 1, so a caller can still divide by
    // it.
    if (!rec_) return mass_ > 0 ? mass_ : 1.f;
    b2Body* b = rec_->body;
    if (b->GetType() == b2_dynamicBody) return b->GetMass();
    if (mass_ > 0) return mass_;
    // Kinematic and static bodies have no mass in Box2D; report what it would be.
    float m = 0;
    // Adds density times area for each fixture: a 1 by 3 box of density 2 contributes 6.
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        f->GetMassData(&md);
        m += md.mass;
    }
    return m;
}

void Rigidbody2D::SetMass(float mass) {
    // Negative input becomes 0, which selects the automatic mass.
    mass_ = std::max(0.f, mass);
    if (system_) system_->Flush();
    ApplyMass();
}

void Rigidbody2D::ApplyMass() {
    if (!rec_) return;
    b2Body* b = rec_->body;
    // Starts again from the fixtures' own mass. This alone restores the automatic mass when mass_
    // is 0, and it gives the scaling below a true base.
    b->ResetMassData();
    if (mass_ <= 0 || b->GetType() != b2_dynamicBody) return;
    b2MassData md;
    b->GetMassData(&md);
    // Same shape of the mass distribution, scaled to the given total.
    md.I = md.mass > 0 ? md.I * (mass_ / md.mass) : 0;
    // Replaced only after the ratio has been taken from the old value.
    md.mass = mass_;
    b->SetMassData(&md);
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = std::max(0.f, drag);
    if (rec_) rec_->body->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.f, drag);
    if (rec_) rec_->body->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (rec_) {
        rec_->body->SetFixedRotation(freeze);
        // Changing fixed rotation makes Box2D recompute the mass from the fixtures, which drops an
        // explicit mass, so it is applied again.
        ApplyMass();
    }
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
    collisionDetection_ = mode;
    // The bullet flag adds continuous checks against other moving bodies; Box2D already sweeps
    // dynamic bodies against static ones.
    if (rec_) rec_->body->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    // A force given while the body is out of the simulation is dropped, not saved for later.
    if (!rec_ || !registered_ || !simulated_) return;
    system_->Flush();  // the mass must include colliders enabled this frame
    // An impulse of 6 on mass 2 adds 3 to the velocity now; a force of 6 adds 3 times the step
    // length when the step runs. The true argument wakes a sleeping body.
    if (mode == ForceMode2D::Impulse) rec_->body->ApplyLinearImpulseToCenter(B2(force), true);
    else rec_->body->ApplyForceToCenter(B2(force), true);
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPosition, ForceMode2D mode) {
    if (!rec_ || !registered_ || !simulated_) return;
    // The centre of mass must be current as well, because a force applied away from it also turns
    // the body.
    system_->Flush();
    if (mode == ForceMode2D::Impulse) rec_->body->ApplyLinearImpulse(B2(force), B2(worldPosition), true);
    else rec_->body->ApplyForce(B2(force), B2(worldPosition), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!rec_ || !registered_ || !simulated_) return;
    // Torque is divided by the rotational inertia, which depends on the attached colliders.
    system_->Flush();
    if (mode == ForceMode2D::Impulse) rec_->body->ApplyAngularImpulse(torque, true);
    else rec_->body->ApplyTorque(torque, true);
}

void Rigidbody2D::MovePosition(Vector2 position) {
    if (!rec_) {
        Vector3 p = transform()->position();
        transform()->SetPosition({position.x, position.y, p.z});
        return;
    }
    // Only the target is recorded, so position() reports the old place until the step. Position
    // and rotation have separate flags, so both can be queued for one step, and a repeated call
    // replaces the earlier target.
    rec_->movePos = true;
    rec_->moveTarget = B2(position);
    system_->QueueMove(rec_);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!rec_) {
        transform()->SetRotationZ(degrees);
        return;
    }
    rec_->moveRot = true;
    rec_->moveAngle = degrees * kDeg2Rad;
    system_->QueueMove(rec_);
}

Vector2 Rigidbody2D::position() const {
    return rec_ ? V2(rec_->body->GetPosition()) : transform()->position().xy();
}

float Rigidbody2D::rotation() const {
    return rec_ ? rec_->body->GetAngle() * kRad2Deg : transform()->eulerAngles().z;
}

void Rigidbody2D::Teleport(Vector2 position, const float* degrees) {
    if (rec_) {
        system_->TeleportBody(rec_, position, degrees);
        return;
    }
    Vector3 p = transform()->position();
    transform()->SetPosition({position.x, position.y, p.z});
    // A null pointer means the rotation is left alone, which a plain value could not tell apart
    // from 0 degrees.
    if (degrees) transform()->SetRotationZ(*degrees);
}

void Rigidbody2D::SetPosition(Vector2 position) { Teleport(position, nullptr); }

void Rigidbody2D::SetRotation(float degrees) { Teleport(position(), &degrees); }

Vector2 Rigidbody2D::worldCenterOfMass() const {
    if (system_) system_->Flush();
    return rec_ ? V2(rec_->body->GetWorldCenter()) : position();
}

void Rigidbody2D::GetContacts(std::vector<BodyContact2D>& out) const {
    out.clear();
    if (!rec_) return;
    // Box2D keeps one contact per pair of fixtures, so a collider made of several shapes can
    // appear more than once in out.
    for (b2ContactEdge* e = rec_->body->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        // A contact exists as soon as the bounding boxes overlap, so touching has to be tested
        // separately.
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) continue;
        b2WorldManifold m;
        c->GetWorldManifold(&m);
        // Box2D's normal points from A to B.
        const bool selfIsA = fa->GetBody() == rec_->body;
        BodyContact2D bc;
        bc.collider = reinterpret_cast<Collider2D*>((selfIsA ? fb : fa)->GetUserData().pointer);
        bc.otherCollider = reinterpret_cast<Collider2D*>((selfIsA ? fa : fb)->GetUserData().pointer);
        // For a crate as A resting on a floor as B, Box2D gives (0, -1); flipped, it becomes (0,
        // 1), from the floor up to the crate.
        bc.normal = selfIsA ? Vector2{-m.normal.x, -m.normal.y} : V2(m.normal);
        out.push_back(bc);
    }
}

bool Rigidbody2D::IsAwake() const { return rec_ && rec_->body->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (rec_) rec_->body->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    // Box2D also clears the velocities and pending forces when a body is put to sleep, so waking
    // it does not resume the motion.
    if (rec_) rec_->body->SetAwake(false);
}

}  // namespace eng

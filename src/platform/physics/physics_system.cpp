// The physics system: its lifetime, the step, and the Box2D bodies of rigid bodies and of
// colliders without one.
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box2d_bridge.h"

namespace eng {

using namespace physics_detail;

// Keeps transforms and Box2D bodies in agreement and runs the fixed step. Each BodyRec caches two
// placements, the one last seen on the transform and the one last seen in Box2D: a difference from
// the first means code moved the object, a difference from the second means the simulation did.
// SyncTransforms and WriteBack act on these, so whatever moves a body must refresh both caches.
// The rigid body calls create, switch and destroy records, call ContactsEnded before cutting
// contacts, and finish with DeliverQueue once the records are consistent again.
PURRO_REGISTER_SYSTEM(PhysicsSystem)

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

struct Pose {
    float x, y, rot;
};

// The placement a body follows. Root objects use their local values, which needs no
// trigonometry and compares exactly with what was last written.
inline Pose ReadPose(const Transform* t) {
    if (!t->gameObject()->parent()) {
        Vector3 p = t->localPosition();
        return {p.x, p.y, t->localRotationZ()};
    }
    Vector3 p = t->position();
    return {p.x, p.y, t->eulerAngles().z};
}

inline bool Finite(const Pose& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.rot); }

// Writes a body placement to a transform and returns the pose as it now reads.
Pose WritePose(Transform* t, float x, float y, const float* degrees) {
    if (!t->gameObject()->parent()) {
        Vector3 lp = t->localPosition();
        t->SetLocalPosition({x, y, lp.z});
        if (degrees) t->SetLocalRotationZ(*degrees);
        return {x, y, degrees ? *degrees : t->localRotationZ()};
    }
    // A child's placement goes through its parents and can come back slightly rounded. Reading it
    // again gives the value SyncTransforms will see, so the write is not taken for a move by code.
    t->SetPosition({x, y, t->position().z});
    if (degrees) t->SetRotationZ(*degrees);
    return ReadPose(t);
}

std::string PathOf(const GameObject* g) {
    std::string p = g->name();
    for (const GameObject* q = g->parent(); q; q = q->parent()) p = q->name() + "/" + p;
    return p;
}

}  // namespace

// ------------------------------------------------------------------ lifetime

PhysicsSystem::PhysicsSystem(World& world)
    : world_(world), b2_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
    b2_->SetContactListener(this);
    b2_->SetContactFilter(this);
    queue_.reserve(256);
    collisions_.reserve(256);
}

// Components can outlive the system, so colliders and rigid bodies lose their pointers to it and
// its records before those are freed.
PhysicsSystem::~PhysicsSystem() {
    silent_ = true;
    auto forget = [](Collider2D* c) {
        c->system_ = nullptr;
        c->body_ = nullptr;
        c->fixtures_.clear();
        c->sim_ = Collider2D::Sim::Out;
        c->listIndex_ = SIZE_MAX;
    };
    for (Collider2D* c : live_) forget(c);
    for (Collider2D* c : pending_) forget(c);
    for (auto& b : bodies_)
        if (Rigidbody2D* rb = b->rigidbody) {
            rb->rec_ = nullptr;
            rb->system_ = nullptr;
            rb->registered_ = false;
        }
    b2_->SetContactListener(nullptr);
    b2_->SetContactFilter(nullptr);
    b2_.reset();
}

PhysicsSystem* PhysicsSystem::Of(const World* world) {
    return world ? world->GetSystem<PhysicsSystem>() : nullptr;
}

PhysicsSystem* PhysicsSystem::Current() { return Of(World::CurrentOrNull()); }

Vector2 PhysicsSystem::gravity() const { return V2(b2_->GetGravity()); }

void PhysicsSystem::SetGravity(Vector2 g) {
    b2_->SetGravity(B2(g));
    // Sleeping bodies would otherwise hang in the air under the new gravity.
    for (auto& b : bodies_)
        if (b->body->GetType() == b2_dynamicBody) b->body->SetAwake(true);
}

// ------------------------------------------------------------------ the step

void PhysicsSystem::BeforePhysicsStep() { Flush(); }

void PhysicsSystem::PhysicsStep(float dt) {
    // Also refuses NaN. Nothing is consumed, so queued moves and pending colliders wait for the
    // next step.
    if (!(dt > 0)) return;
    // Holds contact hooks back until the transforms have been written, so the hooks called by
    // DeliverQueue see the placements of this step.
    holdDelivery_ = true;
    SyncTransforms();
    CheckShapes();
    AttachPending();
    ApplyMoves(dt);
    stepping_ = true;
    b2_->Step(dt, kVelocityIterations, kPositionIterations);
    stepping_ = false;
    ++steps_;
    // The velocity that carried a move was only borrowed for the step. The flags are cleared for
    // skipped bodies too, so a move queued on a disabled body is dropped.
    for (BodyRec* r : moves_) {
        if (r->restoreVelocity) {
            r->body->SetLinearVelocity(r->savedVelocity);
            r->body->SetAngularVelocity(r->savedAngular);
        }
        r->restoreVelocity = r->movePos = r->moveRot = false;
    }
    moves_.clear();
    WriteBack();
    CollectStays();
    holdDelivery_ = false;
    DeliverQueue();
}

void PhysicsSystem::SyncTransforms() {
    for (auto& up : bodies_) {
        BodyRec* r = up.get();
        // A disabled body catches up later: RigidbodyEnabled and SimulatedChanged call
        // FollowTransform before switching it on.
        if (!r->body->IsEnabled()) continue;
        Pose p = ReadPose(r->transform);
        if (p.x == r->x && p.y == r->y && p.rot == r->rot) continue;
        FollowTransform(r);
    }
}

void PhysicsSystem::FollowTransform(BodyRec* r) {
    Pose p = ReadPose(r->transform);
    r->x = p.x;
    r->y = p.y;
    r->rot = p.rot;
    if (!Finite(p)) {
        Log::Error("Physics: '" + PathOf(r->transform->gameObject()) +
                   "' was given a position or rotation that is not a number; its body stays where it was");
        return;
    }
    b2Body* b = r->body;
    b->SetTransform({p.x, p.y}, p.rot * kDeg2Rad);
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
    r->bodyX = b->GetPosition().x;
    r->bodyY = b->GetPosition().y;
    r->bodyAngle = b->GetAngle();
}

void PhysicsSystem::ApplyMoves(float dt) {
    for (BodyRec* r : moves_) {
        b2Body* b = r->body;
        if (!b->IsEnabled()) continue;
        // Step does not move static bodies, so their target is applied at once. The part that was
        // not queued keeps the body's own value.
        if (b->GetType() == b2_staticBody) {
            Rigidbody2D* rb = r->rigidbody;
            Vector2 p = r->movePos ? V2(r->moveTarget) : V2(b->GetPosition());
            float a = r->moveRot ? r->moveAngle : b->GetAngle();
            float deg = a * kRad2Deg;
            if (rb) TeleportBody(r, p, r->moveRot ? &deg : nullptr);
            continue;
        }
        // Both velocities are saved even when only one part is queued, since PhysicsStep restores
        // both.
        r->savedVelocity = b->GetLinearVelocity();
        r->savedAngular = b->GetAngularVelocity();
        r->restoreVelocity = true;
        // The speed that covers the distance in one step: 0.1 units at dt 0.02 gives 5 units per
        // second, unless contacts, forces or damping change it.
        if (r->movePos) b->SetLinearVelocity((1.f / dt) * (r->moveTarget - b->GetPosition()));
        if (r->moveRot) b->SetAngularVelocity((r->moveAngle - b->GetAngle()) / dt);
        b->SetAwake(true);
    }
}

void PhysicsSystem::WriteBack() {
    for (auto& up : bodies_) {
        BodyRec* r = up.get();
        if (!r->moving) continue;
        b2Body* b = r->body;
        // Not only awake bodies: one that fell asleep in this step still moved in it.
        if (!b->IsEnabled()) continue;
        const b2Vec2& p = b->GetPosition();
        float a = b->GetAngle();
        // An unchanged angle is not written, which spares the transform's degrees a round trip
        // through radians.
        bool rotated = a != r->bodyAngle;
        if (p.x == r->bodyX && p.y == r->bodyY && !rotated) continue;
        r->bodyX = p.x;
        r->bodyY = p.y;
        r->bodyAngle = a;
        float deg = a * kRad2Deg;
        Pose now = WritePose(r->transform, p.x, p.y, rotated ? &deg : nullptr);
        // Without this, the next SyncTransforms would take the write for a move by code and
        // teleport the body.
        r->x = now.x;
        r->y = now.y;
        r->rot = now.rot;
    }
}

// ------------------------------------------------------------------ bodies

PhysicsSystem::BodyRec* PhysicsSystem::NewBody(const b2BodyDef& def, Transform* follow) {
    auto rec = std::make_unique<BodyRec>();
    rec->transform = follow;
    Pose p = ReadPose(follow);
    rec->x = p.x;
    rec->y = p.y;
    rec->rot = p.rot;
    if (!Finite(p)) p = {0, 0, 0};
    b2BodyDef d = def;
    d.position = {p.x, p.y};
    d.angle = p.rot * kDeg2Rad;
    // Box2D keeps this address, so the record lives on the heap and stays put when bodies_ grows.
    d.userData.pointer = reinterpret_cast<uintptr_t>(rec.get());
    rec->body = b2_->CreateBody(&d);
    rec->bodyX = rec->body->GetPosition().x;
    rec->bodyY = rec->body->GetPosition().y;
    rec->bodyAngle = rec->body->GetAngle();
    rec->moving = def.type != b2_staticBody;
    rec->index = bodies_.size();
    BodyRec* raw = rec.get();
    bodies_.push_back(std::move(rec));
    return raw;
}

void PhysicsSystem::DestroyBody(BodyRec* rec) {
    // Contacts that end here are reported while the fixtures' records still exist.
    b2_->DestroyBody(rec->body);
    rec->body = nullptr;
    // A queued move would otherwise leave a freed record in moves_ for the next step.
    if (rec->movePos || rec->moveRot) std::erase(moves_, rec);
    size_t i = rec->index;
    // The last record fills the gap: with 5 bodies, removing index 1 puts record 4 there and sets
    // its index to 1. The old record is freed, so rec must not be used afterwards, and the order
    // of bodies_ changes.
    if (i != bodies_.size() - 1) {
        bodies_[i] = std::move(bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
}

// Moves the body and its transform together and keeps the velocity. Both caches are refreshed, so
// neither SyncTransforms nor WriteBack sees a change.
void PhysicsSystem::TeleportBody(BodyRec* r, Vector2 position, const float* degrees) {
    b2Body* b = r->body;
    b->SetTransform(B2(position), degrees ? *degrees * kDeg2Rad : b->GetAngle());
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
    r->bodyX = b->GetPosition().x;
    r->bodyY = b->GetPosition().y;
    r->bodyAngle = b->GetAngle();
    Pose now = WritePose(r->transform, position.x, position.y, degrees);
    r->x = now.x;
    r->y = now.y;
    r->rot = now.rot;
}

// Has to run before the body is disabled, destroyed or retyped, while r->colliders still lists
// everything whose contacts are about to end.
void PhysicsSystem::ContactsEnded(BodyRec* r) {
    ++leaves_;
    for (Collider2D* c : r->colliders) ++c->simGen_;
}

void PhysicsSystem::QueueMove(BodyRec* r) {
    // One entry per body even when position and rotation are both queued. A second entry would
    // make ApplyMoves save the borrowed velocity as the one to restore.
    if (std::find(moves_.begin(), moves_.end(), r) == moves_.end()) moves_.push_back(r);
}

void PhysicsSystem::RigidbodyEnabled(Rigidbody2D* rb) {
    rb->system_ = this;
    // The record survives RigidbodyDisabled, so only the first enable, or one after RigidbodyGone,
    // creates a body.
    if (!rb->rec_) {
        b2BodyDef d;
        d.type = ToB2(rb->bodyType_);
        d.linearVelocity = B2(rb->velocity_);
        d.angularVelocity = rb->angularVelocity_ * kDeg2Rad;
        d.linearDamping = rb->drag_;
        d.angularDamping = rb->angularDrag_;
        d.gravityScale = rb->gravityScale_;
        d.fixedRotation = rb->freezeRotation_;
        d.bullet = rb->collisionDetection_ == CollisionDetectionMode2D::Continuous;
        d.enabled = rb->simulated_;
        BodyRec* r = NewBody(d, rb->transform());
        r->rigidbody = rb;
        rb->rec_ = r;
        rb->ApplyMass();
    } else {
        BodyRec* r = rb->rec_;
        // Back in the simulation where its object is now.
        FollowTransform(r);
        r->body->SetEnabled(rb->simulated_);
    }
    rb->registered_ = true;
    // Colliders below that sit on another body (one further up, or a static one) move to this one.
    GameObject* self = rb->gameObject();
    std::vector<Collider2D*> moved;
    self->ForEachInTree([&](GameObject* g) {
        for (auto& comp : g->components()) {
            // An object below with its own registered rigid body keeps its colliders.
            if (g != self)
                if (auto* other = dynamic_cast<Rigidbody2D*>(comp.get()); other && other->registered_)
                    return false;
        }
        for (auto& comp : g->components())
            if (auto* c = dynamic_cast<Collider2D*>(comp.get()))
                if (c->system_ == this && c->sim_ == Collider2D::Sim::In && c->body_ != rb->rec_)
                    moved.push_back(c);
        return true;
    });
    for (Collider2D* c : moved) Reattach(c);
    DeliverQueue();
}

void PhysicsSystem::RigidbodyDisabled(Rigidbody2D* rb) {
    rb->registered_ = false;
    BodyRec* r = rb->rec_;
    if (!r) return;
    ContactsEnded(r);
    r->body->SetEnabled(false);
    // Colliders that stay in play find another owner.
    std::vector<Collider2D*> attached = r->colliders;
    // Goes over a copy, because Reattach can change r->colliders.
    for (Collider2D* c : attached)
        if (ColliderIsLive(c)) Reattach(c);
    DeliverQueue();
}

void PhysicsSystem::RigidbodyGone(Rigidbody2D* rb) {
    BodyRec* r = rb->rec_;
    rb->registered_ = false;
    if (!r) return;
    std::vector<Collider2D*> attached = r->colliders;
    ContactsEnded(r);
    DestroyBody(r);  // frees r
    rb->rec_ = nullptr;
    for (Collider2D* c : attached) {
        // Destroying the body destroyed its fixtures, so the pointers are only dropped. Colliders
        // still in play wait in pending_ and get new shapes at the next Flush or step.
        c->fixtures_.clear();
        c->body_ = nullptr;
        c->bodyObject_ = nullptr;
        c->multi_ = false;
        RemoveFromLive(c);
        if (ColliderIsLive(c)) {
            c->sim_ = Collider2D::Sim::Pending;
            c->listIndex_ = pending_.size();
            pending_.push_back(c);
        } else {
            c->sim_ = Collider2D::Sim::Out;
        }
    }
    DeliverQueue();
}

void PhysicsSystem::BodyTypeChanged(Rigidbody2D* rb) {
    BodyRec* r = rb->rec_;
    if (!r) return;
    ContactsEnded(r);  // Box2D drops the body's contacts; they start again at the next step
    r->body->SetType(ToB2(rb->bodyType_));
    r->moving = rb->bodyType_ != RigidbodyType2D::Static;
    // Box2D recomputes the mass in SetType, so the rigid body's own settings have to be applied
    // again.
    rb->ApplyMass();
    DeliverQueue();
}

void PhysicsSystem::SimulatedChanged(Rigidbody2D* rb) {
    BodyRec* r = rb->rec_;
    if (!r || !rb->registered_) return;
    // Placed first, so that it is enabled where its object is now rather than where it was
    // switched off.
    if (rb->simulated_) FollowTransform(r);
    else ContactsEnded(r);
    r->body->SetEnabled(rb->simulated_);
    DeliverQueue();
}

}  // namespace eng

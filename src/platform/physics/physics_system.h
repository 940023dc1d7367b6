#pragma once
// The physics service of a World: one Box2D world, stepped at the fixed physics step.
//
// Each step: placements that code gave to transforms move their bodies (kinematic and static
// bodies follow their transforms, dynamic ones are teleported), shape edits are applied,
// queued MovePosition calls turn into velocities, Box2D steps, moving bodies write their
// placement back, and the contacts of the step are delivered: trigger and collision enter
// and exit in the order Box2D reported them, then one stay per touching pair (a pair that
// starts touching gets its enter and its first stay in the same step; pairs of sleeping
// bodies go on getting stays).
//
// Each hook goes to every awakened component of the collider's object and, when the collider
// sits on a child, of the body's object too; a disabled component still hears its object's
// contacts. Components whose type overrides no contact hook are never called, and objects
// without such a component are skipped, which is what keeps resting piles and sprites cheap.
//
// The layer matrix is read when Box2D finds a new pair; Physics2D::IgnoreLayerCollision and
// layer changes look at existing pairs again.
//
// No game code runs while Box2D is locked: contacts are only collected inside the step, so
// hooks may destroy, deactivate, re-layer or instantiate freely. A collider that leaves the
// simulation between steps (disabled, deactivated, destroyed, its body switched off) ends its
// contacts at once: the other side gets its exit right away (inside contact delivery: after
// the events already queued).
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "platform/physics/collider2d.h"
#include "platform/physics/flat_map.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/core/system.h"

namespace eng {

class World;

namespace physics_detail {

// One Box2D body: a Rigidbody2D's, or the hidden static body of a collider without one.
struct BodyRec {
    b2Body* body = nullptr;
    Transform* transform = nullptr;    // the object whose placement the body follows
    Rigidbody2D* rigidbody = nullptr;  // null for a hidden static body
    Collider2D* staticOwner = nullptr;
    std::vector<Collider2D*> colliders;
    size_t index = 0;                           // in PhysicsSystem::bodies_
    float x = 0, y = 0, rot = 0;                // placement last seen on (or written to) the transform
    float bodyX = 0, bodyY = 0, bodyAngle = 0;  // Box2D placement as last set or written back
    bool moving = false;                        // dynamic or kinematic: writes back after steps
    bool movePos = false, moveRot = false;
    b2Vec2 moveTarget{0, 0};
    float moveAngle = 0;  // radians
    bool restoreVelocity = false;
    b2Vec2 savedVelocity{0, 0};
    float savedAngular = 0;
};

struct CollisionData {
    b2Vec2 normal{0, 0};            // from collider a towards b
    b2Vec2 relativeVelocity{0, 0};  // b's velocity minus a's
    int count = 0;
    b2Vec2 points[2];
    float separations[2] = {0, 0};
    float normalImpulses[2] = {0, 0};
    float tangentImpulses[2] = {0, 0};
};

enum class EventKind : uint8_t {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit
};

// A collider named by a queued event. Its life is checked only once colliders may have left
// the simulation (and so may have been freed) since the event was queued.
struct ColliderHandle {
    Collider2D* ptr = nullptr;
    uint32_t slot = 0, gen = 0;
    ColliderHandle() = default;
    ColliderHandle(Collider2D* c)  // NOLINT: made from the fixture's collider everywhere
        : ptr(c),
          slot(static_cast<const Object*>(c)->slot()),
          gen(static_cast<const Object*>(c)->generation()) {}
    Collider2D* Alive() const { return detail::SlotAlive(slot, gen) ? ptr : nullptr; }
};

struct ContactEvent {
    ColliderHandle a, b;
    uint32_t genA = 0, genB = 0;
    uint32_t data = UINT32_MAX;    // index into the collision data of the batch
    b2Contact* contact = nullptr;  // a collision stay's contact, read when it is delivered
    EventKind kind = EventKind::TriggerEnter;
    bool removal = false;  // a collider left the simulation (not a step's contact)
    uint8_t hearA = 0xFF,
            hearB = 0xFF;  // who on each side listens (PhysicsSystem::Hearing), 0xFF: not looked at
};

struct PairKey {
    const Collider2D* lo = nullptr;
    const Collider2D* hi = nullptr;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
        return Mix64(reinterpret_cast<uintptr_t>(k.lo) * 31 + Mix64(reinterpret_cast<uintptr_t>(k.hi)));
    }
};
// A pair of colliders with several fixtures between them (counted, reported once).
struct PairState {
    int touching = 0;
    uint32_t index = 0;  // in the touching list
};
// A touching pair of colliders, for the stays of each step.
struct Touching {
    b2Contact* contact = nullptr;  // null for a pair counted in PairState
    ColliderHandle a, b;
    bool trigger = false;
};

}  // namespace physics_detail

class PhysicsSystem final : public System, private b2ContactListener, private b2ContactFilter {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;

    const char* name() const override { return "physics"; }
    void BeforePhysicsStep() override;
    void PhysicsStep(float dt) override;
    void OnLayerChanged(GameObject* go) override;
    void OnComponentDestroyed(Component* c) override;

    // The physics of a world, or null when it has none.
    static PhysicsSystem* Of(const World* world);
    static PhysicsSystem* Current();

    World& world() const { return world_; }
    b2World& box2d() { return *b2_; }
    Vector2 gravity() const;
    void SetGravity(Vector2 g);
    int64_t stepCount() const { return steps_; }
    bool queriesHitTriggers = true;

    // Colliders enabled since the last step get their shapes now.
    void Flush() {
        if (!pending_.empty()) AttachPending();
    }

    // Queries (see Physics2D).
    std::vector<Collider2D*> OverlapPointAll(Vector2 point, uint32_t layerMask);
    std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, uint32_t layerMask);
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask);
    // Contacts between these layers are looked at again at the next step.
    void RefilterLayers(int a, int b);
    void Outlines(std::vector<PhysicsOutline>& out, int circleSegments);

    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return live_.size() + pending_.size(); }

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    using BodyRec = physics_detail::BodyRec;

    // b2ContactListener / b2ContactFilter
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    // Components call these.
    void ColliderEnabled(Collider2D* c);
    void ColliderDisabled(Collider2D* c);
    void ColliderForgotten(Collider2D* c);  // from a destructor: no hooks run
    void RigidbodyForgotten(Rigidbody2D* rb);
    void RigidbodyEnabled(Rigidbody2D* rb);
    void RigidbodyDisabled(Rigidbody2D* rb);
    void RigidbodyGone(Rigidbody2D* rb);
    void BodyTypeChanged(Rigidbody2D* rb);
    void SimulatedChanged(Rigidbody2D* rb);
    void TeleportBody(BodyRec* r, Vector2 position, const float* degrees);  // null: keep the rotation
    void QueueMove(BodyRec* r);
    void FollowTransform(BodyRec* r);
    void DeliverQueue();

    void AttachPending();
    void Attach(Collider2D* c);
    void Detach(Collider2D* c, bool toPending);
    void Reattach(Collider2D* c);
    bool BuildFixtures(Collider2D* c, BodyRec* body);
    void UpdateShapes(Collider2D* c);
    Rigidbody2D* FindOwner(const Collider2D* c) const;
    bool ShapeMatrix(const Collider2D* c, const BodyRec* body, Affine2& m) const;
    BodyRec* NewBody(const b2BodyDef& def, Transform* follow);
    void DestroyBody(BodyRec* rec);
    void RemoveFromLive(Collider2D* c);
    void Refiltered(Collider2D* c);
    void WakeAround(Collider2D* c);
    void RemoveFromPending(Collider2D* c);
    bool ColliderIsLive(const Collider2D* c) const;

    void SyncTransforms();
    void CheckShapes();
    void ApplyMoves(float dt);
    void WriteBack();
    void CollectStays();
    void Deliver(const physics_detail::ContactEvent& e, bool trusted);
    void ContactsEnded(BodyRec* r);
    void DeliverSide(const physics_detail::ColliderHandle& self, Collider2D* other,
                     physics_detail::EventKind kind, const Collision2D* col, bool removal, uint8_t hear);
    void CallHooks(GameObject* g, physics_detail::HookList hooks, physics_detail::EventKind kind,
                   Collider2D* other, const Collision2D* col, bool removal);
    static Rigidbody2D* BodyOf(Collider2D* c) {
        return c->body_ ? c->body_->rigidbody : c->attachedRigidbody();
    }
    // Who on a side may handle a contact: its collider's object and its body's object, each
    // when it carries a component whose type overrides that contact's hook.
    static constexpr uint8_t kOwnObject = 1, kBodyObject = 2, kUnknown = 0xFF;
    // Who hears a kind of contact (a bit of eng::hooks) on a collider's side.
    static uint8_t Hearing(Collider2D* c, uint8_t hook);
    static uint8_t HookOf(physics_detail::EventKind kind) {
        return static_cast<uint8_t>(1u << static_cast<int>(kind));
    }
    static Rigidbody2D* BodyObjectOf(Collider2D* c, GameObject*& object);
    static bool Listens(GameObject* g, physics_detail::HookList& hooks);
    static void FillData(b2Contact* contact, bool withPoints, physics_detail::CollisionData& d);
    bool PassesOneWay(b2Contact* contact, bool platformIsA) const;
    uint32_t StoreCollision(b2Contact* contact, bool withPoints);
    void Record(b2Contact* contact, bool begin);
    uint32_t AddTouching(b2Contact* contact, Collider2D* a, Collider2D* b, bool trigger);
    void RemoveTouching(uint32_t index);
    b2Contact* TouchingContact(Collider2D* a, Collider2D* b);

    World& world_;
    std::unique_ptr<b2World> b2_;
    std::vector<std::unique_ptr<BodyRec>> bodies_;
    std::vector<BodyRec*> moves_;       // bodies with MovePosition / MoveRotation queued
    std::vector<Collider2D*> live_;     // colliders with shapes in the world
    std::vector<Collider2D*> pending_;  // enabled, waiting for their shapes
    std::vector<physics_detail::ContactEvent> queue_;
    std::vector<physics_detail::CollisionData> collisions_;
    physics_detail::FlatMap<physics_detail::PairKey, physics_detail::PairState, physics_detail::PairKeyHash>
        pairs_;
    physics_detail::FlatMap<const b2Contact*, uint32_t, physics_detail::PointerHash> touchIndex_;
    std::vector<physics_detail::Touching> touching_;
    std::vector<b2Contact*> passing_;  // one-way contacts let through
    std::vector<physics_detail::LocalShape> shapeScratch_;
    std::vector<Collider2D*> colliderScratch_;
    int64_t steps_ = 0;
    uint64_t leaves_ = 0;  // counts colliders and bodies leaving the simulation
    bool stepping_ = false;
    bool holdDelivery_ = false;
    bool delivering_ = false;
    bool silent_ = false;  // tearing down: contacts that end are not reported
};

}  // namespace eng

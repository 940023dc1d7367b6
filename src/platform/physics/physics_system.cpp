#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/geometry.h"
#include "platform/physics/tile_map.h"
#include "platform/content/settings.h"
#include "platform/core/world.h"

namespace eng {

using namespace physics_detail;

PURRO_REGISTER_SYSTEM(PhysicsSystem)

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

inline b2Vec2 B2(Vector2 v) {
    return {v.x, v.y};
}
inline Vector2 V2(const b2Vec2& v) {
    return {v.x, v.y};
}
inline Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
inline int LayerOf(const b2Fixture* f) {
    return f->GetFilterData().categoryBits;
}
inline bool IsOneWay(const b2Fixture* f) {
    return f->GetFilterData().groupIndex & kOneWayFlag;
}
inline bool IsMirror(const b2Fixture* f) {
    return f->GetFilterData().groupIndex & kMirrorFlag;
}

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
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

inline bool Finite(const Pose& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.rot);
}

// Writes a body placement to a transform and returns the pose as it now reads.
Pose WritePose(Transform* t, float x, float y, const float* degrees) {
    if (!t->gameObject()->parent()) {
        Vector3 lp = t->localPosition();
        t->SetLocalPosition({x, y, lp.z});
        if (degrees) t->SetLocalRotationZ(*degrees);
        return {x, y, degrees ? *degrees : t->localRotationZ()};
    }
    t->SetPosition({x, y, t->position().z});
    if (degrees) t->SetRotationZ(*degrees);
    return ReadPose(t);
}

// The scale (and shear) part of an object's world matrix: its world matrix without the
// translation and rotation that the body carries.
Affine2 ScalePart(const Transform* t) {
    if (!t->gameObject()->parent()) {
        Vector3 s = t->localScale();
        return {s.x, 0, 0, s.y, 0, 0};
    }
    Affine2 w = t->WorldMatrix();
    w.tx = w.ty = 0;
    float r = -t->eulerAngles().z * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    Affine2 unrotate{cs, sn, -sn, cs, 0, 0};
    return unrotate * w;
}

bool Near(const Affine2& m, const Affine2& n) {
    auto close = [](float a, float b) { return std::fabs(a - b) <= 1e-5f * (1.f + std::fabs(a)); };
    return close(m.a, n.a) && close(m.b, n.b) && close(m.c, n.c) && close(m.d, n.d) && close(m.tx, n.tx) &&
           close(m.ty, n.ty);
}

float MaxAxisScale(const Affine2& m) {
    return std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
}

std::string PathOf(const GameObject* g) {
    std::string p = g->name();
    for (const GameObject* q = g->parent(); q; q = q->parent()) p = q->name() + "/" + p;
    return p;
}

// Box2D shapes made from a collider's local shapes, in body space.
struct BuiltShape {
    LocalShape::Kind kind = LocalShape::Polygon;
    bool oneWay = false;
    b2PolygonShape polygon;
    b2CircleShape circle;
    std::vector<b2Vec2> chain;
    b2Vec2 up{0, 1};
};

void MakeShapes(const std::vector<LocalShape>& shapes, const Affine2& m, std::vector<BuiltShape>& out) {
    out.clear();
    const float weld = 0.6f * b2_linearSlop;
    for (const LocalShape& s : shapes) {
        BuiltShape shape;
        shape.kind = s.kind;
        shape.oneWay = s.oneWay;
        Vector2 up = m.ApplyVector({0, 1}).normalized();
        shape.up = {up.x, up.y};
        switch (s.kind) {
            case LocalShape::Polygon: {
                std::vector<Vector2> pts;
                pts.reserve(s.points.size());
                for (auto& p : s.points) pts.push_back(m.Apply(p));
                std::vector<Vector2> hull = ConvexHull(std::move(pts), weld);
                // A shape squashed flat (a scale of 0 on one axis) simply has no collider.
                if (hull.size() < 3 || hull.size() > static_cast<size_t>(b2_maxPolygonVertices)) continue;
                if (std::fabs(SignedArea2(hull)) <= 4 * b2_linearSlop * b2_linearSlop) continue;
                b2Vec2 v[b2_maxPolygonVertices];
                for (size_t i = 0; i < hull.size(); ++i) v[i] = B2(hull[i]);
                shape.polygon.Set(v, static_cast<int32>(hull.size()));
                break;
            }
            case LocalShape::Circle: {
                float r = s.radius * MaxAxisScale(m);
                if (!(r > b2_linearSlop)) continue;
                shape.circle.m_p = B2(m.Apply(s.center));
                shape.circle.m_radius = r;
                break;
            }
            case LocalShape::Chain: {
                for (auto& p : s.points) {
                    b2Vec2 q = B2(m.Apply(p));
                    if (shape.chain.empty() ||
                        b2DistanceSquared(q, shape.chain.back()) > b2_linearSlop * b2_linearSlop)
                        shape.chain.push_back(q);
                }
                if (shape.chain.size() < 2) continue;
                break;
            }
        }
        out.push_back(std::move(shape));
    }
}

int FixtureCount(const std::vector<BuiltShape>& built) {
    int n = 0;
    for (auto& s : built) n += s.kind == LocalShape::Chain ? 2 : 1;
    return n;
}

void CreateChain(b2ChainShape& shape, const std::vector<b2Vec2>& pts, bool reversed) {
    std::vector<b2Vec2> v(pts);
    if (reversed) std::reverse(v.begin(), v.end());
    size_t n = v.size();
    b2Vec2 prev = v[0] + (v[0] - v[1]);
    b2Vec2 next = v[n - 1] + (v[n - 1] - v[n - 2]);
    shape.CreateChain(v.data(), static_cast<int32>(n), prev, next);
}

bool InMask(uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

void SortByCreation(std::vector<Collider2D*>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    std::sort(v.begin(), v.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->instanceId() < b->instanceId(); });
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

PhysicsSystem* PhysicsSystem::Current() {
    return Of(World::CurrentOrNull());
}

Vector2 PhysicsSystem::gravity() const {
    return V2(b2_->GetGravity());
}

void PhysicsSystem::SetGravity(Vector2 g) {
    b2_->SetGravity(B2(g));
    // Sleeping bodies would otherwise hang in the air under the new gravity.
    for (auto& b : bodies_)
        if (b->body->GetType() == b2_dynamicBody) b->body->SetAwake(true);
}

// ------------------------------------------------------------------ the step

void PhysicsSystem::BeforePhysicsStep() {
    Flush();
}

void PhysicsSystem::PhysicsStep(float dt) {
    if (!(dt > 0)) return;
    holdDelivery_ = true;
    SyncTransforms();
    CheckShapes();
    AttachPending();
    ApplyMoves(dt);
    stepping_ = true;
    b2_->Step(dt, kVelocityIterations, kPositionIterations);
    stepping_ = false;
    ++steps_;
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

void PhysicsSystem::CheckShapes() {
    for (size_t i = 0; i < live_.size();) {
        Collider2D* c = live_[i];
        BodyRec* body = c->body_;
        const GameObject* g = c->gameObject();
        const GameObject* bodyObj = body->transform->gameObject();
        // The usual case, a collider on a root object that carries its body: only the
        // object's scale shapes it, and an unchanged scale needs no matrix.
        if (g == bodyObj && !g->parent() && !c->shapeDirty_ && !c->recreate_ && !c->materialDirty_) {
            const Vector3 scale = g->transform()->localScale();
            const Affine2& was = c->shapeMatrix_;
            if (scale.x == was.a && scale.y == was.d && was.b == 0 && was.c == 0 && was.tx == 0 && was.ty == 0) {
                ++i;
                continue;
            }
        }
        // Re-parenting may have put the collider under another body (or none).
        bool ownerMayChange = body->staticOwner == c ? g->parent() != nullptr : g != bodyObj;
        if (ownerMayChange && FindOwner(c) != body->rigidbody) {
            Reattach(c);  // leaves live_; the slot now holds another collider
            continue;
        }
        Affine2 m;
        bool placed = ShapeMatrix(c, body, m);
        if (c->shapeDirty_ || c->recreate_ || c->materialDirty_ || !placed || !Near(m, c->shapeMatrix_))
            UpdateShapes(c);
        ++i;
    }
}

void PhysicsSystem::ApplyMoves(float dt) {
    for (BodyRec* r : moves_) {
        b2Body* b = r->body;
        if (!b->IsEnabled()) continue;
        if (b->GetType() == b2_staticBody) {
            Rigidbody2D* rb = r->rigidbody;
            Vector2 p = r->movePos ? V2(r->moveTarget) : V2(b->GetPosition());
            float a = r->moveRot ? r->moveAngle : b->GetAngle();
            float deg = a * kRad2Deg;
            if (rb) TeleportBody(r, p, r->moveRot ? &deg : nullptr);
            continue;
        }
        r->savedVelocity = b->GetLinearVelocity();
        r->savedAngular = b->GetAngularVelocity();
        r->restoreVelocity = true;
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
        if (!b->IsAwake() || !b->IsEnabled()) continue;
        const b2Vec2& p = b->GetPosition();
        float a = b->GetAngle();
        bool rotated = a != r->bodyAngle;
        if (p.x == r->bodyX && p.y == r->bodyY && !rotated) continue;
        r->bodyX = p.x;
        r->bodyY = p.y;
        r->bodyAngle = a;
        float deg = a * kRad2Deg;
        Pose now = WritePose(r->transform, p.x, p.y, rotated ? &deg : nullptr);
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
    if (rec->movePos || rec->moveRot) std::erase(moves_, rec);
    size_t i = rec->index;
    if (i != bodies_.size() - 1) {
        bodies_[i] = std::move(bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
}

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

void PhysicsSystem::ContactsEnded(BodyRec* r) {
    ++leaves_;
    for (Collider2D* c : r->colliders) ++c->simGen_;
}

void PhysicsSystem::QueueMove(BodyRec* r) {
    if (std::find(moves_.begin(), moves_.end(), r) == moves_.end()) moves_.push_back(r);
}

void PhysicsSystem::RigidbodyEnabled(Rigidbody2D* rb) {
    rb->system_ = this;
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
    rb->ApplyMass();
    DeliverQueue();
}

void PhysicsSystem::SimulatedChanged(Rigidbody2D* rb) {
    BodyRec* r = rb->rec_;
    if (!r || !rb->registered_) return;
    if (rb->simulated_)
        FollowTransform(r);
    else
        ContactsEnded(r);
    r->body->SetEnabled(rb->simulated_);
    DeliverQueue();
}

// ------------------------------------------------------------------ colliders

bool PhysicsSystem::ColliderIsLive(const Collider2D* c) const {
    const GameObject* g = c->gameObject();
    return c->enabled() && g->activeInHierarchy() && !g->destroyPending();
}

void PhysicsSystem::RemoveFromLive(Collider2D* c) {
    if (c->sim_ != Collider2D::Sim::In) return;
    size_t i = c->listIndex_;
    if (i < live_.size() && live_[i] == c) {
        live_[i] = live_.back();
        live_[i]->listIndex_ = i;
        live_.pop_back();
    }
    c->listIndex_ = SIZE_MAX;
}

void PhysicsSystem::RemoveFromPending(Collider2D* c) {
    size_t i = c->listIndex_;
    if (i < pending_.size() && pending_[i] == c) {
        pending_[i] = pending_.back();
        pending_[i]->listIndex_ = i;
        pending_.pop_back();
    }
    c->listIndex_ = SIZE_MAX;
}

void PhysicsSystem::ColliderEnabled(Collider2D* c) {
    c->system_ = this;
    c->layer_ = c->gameObject()->layer();
    if (c->sim_ != Collider2D::Sim::Out) return;
    c->sim_ = Collider2D::Sim::Pending;
    c->listIndex_ = pending_.size();
    pending_.push_back(c);
}

void PhysicsSystem::ColliderDisabled(Collider2D* c) {
    if (c->sim_ == Collider2D::Sim::Pending) {
        RemoveFromPending(c);
        c->sim_ = Collider2D::Sim::Out;
        return;
    }
    if (c->sim_ != Collider2D::Sim::In) return;
    Detach(c, false);
    DeliverQueue();
}

void PhysicsSystem::ColliderForgotten(Collider2D* c) {
    silent_ = true;
    if (c->sim_ == Collider2D::Sim::Pending) {
        RemoveFromPending(c);
        c->sim_ = Collider2D::Sim::Out;
    } else if (c->sim_ == Collider2D::Sim::In) {
        Detach(c, false);
    }
    silent_ = false;
}

void PhysicsSystem::RigidbodyForgotten(Rigidbody2D* rb) {
    silent_ = true;
    RigidbodyGone(rb);
    silent_ = false;
}

void PhysicsSystem::AttachPending() {
    // Attaching runs no game code, so nothing else touches the lists meanwhile.
    std::vector<Collider2D*> batch;
    batch.swap(pending_);
    for (Collider2D* c : batch) {
        c->listIndex_ = SIZE_MAX;
        Attach(c);
    }
    batch.clear();
    if (pending_.empty()) pending_.swap(batch);  // keep the capacity
}

void PhysicsSystem::Attach(Collider2D* c) {
    Rigidbody2D* rb = FindOwner(c);
    BodyRec* body;
    if (rb) {
        body = rb->rec_;
    } else {
        b2BodyDef d;
        d.type = b2_staticBody;
        body = NewBody(d, c->transform());
        body->staticOwner = c;
    }
    c->sim_ = Collider2D::Sim::In;
    c->listIndex_ = live_.size();
    live_.push_back(c);
    c->layer_ = c->gameObject()->layer();
    BuildFixtures(c, body);
    WakeAround(c);
}

void PhysicsSystem::Detach(Collider2D* c, bool toPending) {
    BodyRec* body = c->body_;
    ++c->simGen_;
    ++leaves_;
    if (body) {
        if (body->staticOwner == c) {
            DestroyBody(body);
        } else {
            for (auto& f : c->fixtures_) body->body->DestroyFixture(f.fixture);
            std::erase(body->colliders, c);
            if (body->rigidbody) body->rigidbody->ApplyMass();
        }
    }
    c->fixtures_.clear();
    c->body_ = nullptr;
    c->bodyObject_ = nullptr;
    c->multi_ = false;
    RemoveFromLive(c);
    if (toPending) {
        c->sim_ = Collider2D::Sim::Pending;
        c->listIndex_ = pending_.size();
        pending_.push_back(c);
    } else {
        c->sim_ = Collider2D::Sim::Out;
    }
}

void PhysicsSystem::Reattach(Collider2D* c) {
    Detach(c, true);
}

Rigidbody2D* PhysicsSystem::FindOwner(const Collider2D* c) const {
    for (const GameObject* g = c->gameObject(); g; g = g->parent())
        for (auto& comp : g->components())
            if (&comp->Type() == &Rigidbody2D::StaticType()) {
                auto* rb = static_cast<Rigidbody2D*>(comp.get());
                if (rb->registered_ && rb->rec_ && rb->system_ == this) return rb;
            }
    return nullptr;
}

bool PhysicsSystem::ShapeMatrix(const Collider2D* c, const BodyRec* body, Affine2& m) const {
    const GameObject* bodyObj = body->transform->gameObject();
    const GameObject* g = c->gameObject();
    Affine2 local;
    for (; g && g != bodyObj; g = g->parent()) local = g->transform()->LocalMatrix() * local;
    if (!g) return false;
    m = ScalePart(bodyObj->transform()) * local;
    return true;
}

bool PhysicsSystem::BuildFixtures(Collider2D* c, BodyRec* body) {
    Affine2 m;
    if (!ShapeMatrix(c, body, m)) m = Affine2{};
    c->shapeMatrix_ = m;
    shapeScratch_.clear();
    c->BuildLocalShapes(shapeScratch_);
    std::vector<BuiltShape> built;
    MakeShapes(shapeScratch_, m, built);

    c->fixtures_.clear();
    c->fixtures_.reserve(static_cast<size_t>(FixtureCount(built)));  // records must not move
    b2FixtureDef fd;
    fd.density = c->density_;
    fd.friction = c->friction_;
    fd.restitution = c->bounciness_;
    fd.isSensor = c->isTrigger_;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
    fd.filter.categoryBits = static_cast<uint16>(c->layer_);
    fd.filter.maskBits = 0xFFFF;
    auto add = [&](const b2Shape& shape, const BuiltShape& from, bool mirror) {
        FixtureRec& r = c->fixtures_.emplace_back();
        r.oneWay = from.oneWay && !c->isTrigger_;
        r.mirror = mirror;
        r.upX = from.up.x;
        r.upY = from.up.y;
        fd.shape = &shape;
        fd.filter.groupIndex = static_cast<int16>((r.oneWay ? kOneWayFlag : 0) | (mirror ? kMirrorFlag : 0));
        r.fixture = body->body->CreateFixture(&fd);
    };
    for (const BuiltShape& s : built) {
        switch (s.kind) {
            case LocalShape::Polygon:
                add(s.polygon, s, false);
                break;
            case LocalShape::Circle:
                add(s.circle, s, false);
                break;
            case LocalShape::Chain: {
                // Box2D chains collide on one side; a reversed twin covers the other.
                b2ChainShape forward, backward;
                CreateChain(forward, s.chain, false);
                CreateChain(backward, s.chain, true);
                add(forward, s, false);
                add(backward, s, true);
                break;
            }
        }
    }
    c->body_ = body;
    c->bodyObject_ = body->rigidbody ? body->rigidbody->gameObject() : nullptr;
    if (std::find(body->colliders.begin(), body->colliders.end(), c) == body->colliders.end())
        body->colliders.push_back(c);
    c->multi_ = c->fixtures_.size() > 1;
    c->shapeDirty_ = c->recreate_ = c->materialDirty_ = false;
    if (body->rigidbody) body->rigidbody->ApplyMass();
    return !c->fixtures_.empty();
}

void PhysicsSystem::UpdateShapes(Collider2D* c) {
    BodyRec* body = c->body_;
    if (!c->recreate_) {
        Affine2 m;
        if (!ShapeMatrix(c, body, m)) m = Affine2{};
        shapeScratch_.clear();
        c->BuildLocalShapes(shapeScratch_);
        std::vector<BuiltShape> built;
        MakeShapes(shapeScratch_, m, built);
        // Same kinds of shapes as before: edit them in place, so that touching pairs go on
        // touching (no exit and enter when an animation scales a hit box).
        bool same = FixtureCount(built) == static_cast<int>(c->fixtures_.size());
        for (size_t i = 0, f = 0; same && i < built.size(); ++i) {
            b2Shape::Type want = built[i].kind == LocalShape::Polygon  ? b2Shape::e_polygon
                                 : built[i].kind == LocalShape::Circle ? b2Shape::e_circle
                                                                       : b2Shape::e_chain;
            b2Shape* shape = c->fixtures_[f].fixture->GetShape();
            same = shape->GetType() == want &&
                   (want != b2Shape::e_chain ||
                    static_cast<b2ChainShape*>(shape)->m_count == static_cast<int32>(built[i].chain.size()));
            f += want == b2Shape::e_chain ? 2 : 1;
        }
        if (same) {
            for (size_t i = 0, f = 0; i < built.size(); ++i) {
                const BuiltShape& s = built[i];
                b2Fixture* fx = c->fixtures_[f].fixture;
                switch (s.kind) {
                    case LocalShape::Polygon:
                        *static_cast<b2PolygonShape*>(fx->GetShape()) = s.polygon;
                        break;
                    case LocalShape::Circle:
                        *static_cast<b2CircleShape*>(fx->GetShape()) = s.circle;
                        break;
                    case LocalShape::Chain: {
                        auto* fw = static_cast<b2ChainShape*>(fx->GetShape());
                        fw->Clear();
                        CreateChain(*fw, s.chain, false);
                        auto* bw = static_cast<b2ChainShape*>(c->fixtures_[f + 1].fixture->GetShape());
                        bw->Clear();
                        CreateChain(*bw, s.chain, true);
                        break;
                    }
                }
                size_t n = s.kind == LocalShape::Chain ? 2 : 1;
                for (size_t k = 0; k < n; ++k) {
                    FixtureRec& rk = c->fixtures_[f + k];
                    rk.upX = s.up.x;
                    rk.upY = s.up.y;
                    rk.fixture->SetDensity(c->density_);
                    rk.fixture->SetFriction(c->friction_);
                    rk.fixture->SetRestitution(c->bounciness_);
                    bool oneWay = s.oneWay && !c->isTrigger_;
                    if (oneWay != rk.oneWay) {  // a tile map row turned solid or one-way
                        rk.oneWay = oneWay;
                        b2Filter filter = rk.fixture->GetFilterData();
                        filter.groupIndex =
                            static_cast<int16>((oneWay ? kOneWayFlag : 0) | (rk.mirror ? kMirrorFlag : 0));
                        rk.fixture->SetFilterData(filter);
                    }
                }
                f += n;
            }
            // Refresh the broad-phase boxes of the edited shapes.
            b2Body* b = body->body;
            b->SetTransform(b->GetPosition(), b->GetAngle());
            if (b->GetType() != b2_staticBody) b->SetAwake(true);
            for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
                e->contact->ResetFriction();
                e->contact->ResetRestitution();
            }
            b->ResetMassData();
            if (body->rigidbody) body->rigidbody->ApplyMass();
            c->shapeMatrix_ = m;
            c->shapeDirty_ = c->materialDirty_ = false;
            return;
        }
    }
    // Made anew: touching pairs end (exits) and start again at this step.
    ++c->simGen_;
    ++leaves_;
    for (auto& f : c->fixtures_) body->body->DestroyFixture(f.fixture);
    c->fixtures_.clear();
    BuildFixtures(c, body);
}

void PhysicsSystem::OnLayerChanged(GameObject* go) {
    for (auto& comp : go->components())
        if (auto* c = dynamic_cast<Collider2D*>(comp.get())) {
            if (c->system_ != this) continue;
            c->layer_ = go->layer();
            for (auto& f : c->fixtures_) {
                b2Filter filter = f.fixture->GetFilterData();
                filter.categoryBits = static_cast<uint16>(c->layer_);
                f.fixture->SetFilterData(filter);
            }
            Refiltered(c);
        }
}

void PhysicsSystem::RefilterLayers(int a, int b) {
    std::vector<Collider2D*> hit;
    for (Collider2D* c : live_)
        if (c->layer_ == a || c->layer_ == b) hit.push_back(c);
    for (Collider2D* c : hit) Refiltered(c);
}

void PhysicsSystem::Refiltered(Collider2D* c) {
    if (c->sim_ != Collider2D::Sim::In || c->fixtures_.empty()) return;
    for (auto& f : c->fixtures_) f.fixture->Refilter();
    // Pairs allowed now are looked for at the start of the next step, not one step later.
    b2Body* b = c->body_->body;
    b->SetTransform(b->GetPosition(), b->GetAngle());
    WakeAround(c);
}

void PhysicsSystem::WakeAround(Collider2D* c) {
    // Box2D only updates contacts that have an awake body; bodies asleep under a shape that
    // just appeared (or may now touch) must look.
    struct Waker : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            b2Body* b = f->GetBody();
            if (b->GetType() != b2_staticBody && !b->IsAwake()) b->SetAwake(true);
            return true;
        }
    } waker;
    for (auto& f : c->fixtures_) {
        b2Body* own = f.fixture->GetBody();
        if (!own->IsEnabled()) return;
        // An awake moving body updates all its contacts, those with sleeping bodies included;
        // only a static shape needs its neighbours awake.
        if (own->GetType() != b2_staticBody) {
            own->SetAwake(true);
            return;
        }
        const b2Shape* shape = f.fixture->GetShape();
        for (int32 child = 0; child < shape->GetChildCount(); ++child) {
            b2AABB box;
            shape->ComputeAABB(&box, own->GetTransform(), child);
            b2_->QueryAABB(&waker, box);
        }
    }
}

void PhysicsSystem::OnComponentDestroyed(Component* comp) {
    // A component may be destroyed and another added in its place: look at the object again.
    if (!comp->gameObject()->destroyPending())
        for (auto& other : comp->gameObject()->components()) {
            if (auto* c = dynamic_cast<Collider2D*>(other.get()))
                c->hooks_.count = SIZE_MAX;
            else if (auto* r = dynamic_cast<Rigidbody2D*>(other.get()))
                r->hooks_.count = SIZE_MAX;
        }
    if (auto* rb = dynamic_cast<Rigidbody2D*>(comp)) {
        if (rb->system_ == this) RigidbodyGone(rb);
    } else if (auto* c = dynamic_cast<Collider2D*>(comp)) {
        if (c->system_ == this && c->sim_ != Collider2D::Sim::Out) ColliderDisabled(c);
    }
}

// ------------------------------------------------------------------ contacts

bool PhysicsSystem::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    return Settings::LayersCollide(LayerOf(a), LayerOf(b));
}

bool PhysicsSystem::PassesOneWay(b2Contact* contact, bool platformIsA) const {
    b2Fixture* platform = platformIsA ? contact->GetFixtureA() : contact->GetFixtureB();
    b2Vec2 localUp(0, 1);
    for (auto& f : ColliderOf(platform)->fixtures_)
        if (f.fixture == platform) localUp = {f.upX, f.upY};
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    b2Vec2 n = platformIsA ? wm.normal : -wm.normal;  // from the platform towards the other body
    b2Body* pb = platform->GetBody();
    b2Body* ob = (platformIsA ? contact->GetFixtureB() : contact->GetFixtureA())->GetBody();
    b2Vec2 up = b2Mul(pb->GetTransform().q, localUp);
    if (b2Dot(n, up) < 0.5f) return true;  // from below or from the side
    b2Vec2 rel = ob->GetLinearVelocity() - pb->GetLinearVelocity();
    return b2Dot(rel, up) > 0.05f;  // still on its way up through it
}

void PhysicsSystem::FillData(b2Contact* contact, bool withPoints, CollisionData& d) {
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    d.relativeVelocity = b->GetLinearVelocity() - a->GetLinearVelocity();
    if (withPoints && contact->IsTouching()) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        const b2Manifold* m = contact->GetManifold();
        d.count = m->pointCount;
        d.normal = wm.normal;
        for (int i = 0; i < m->pointCount && i < 2; ++i) {
            d.points[i] = wm.points[i];
            d.separations[i] = wm.separations[i];
            d.normalImpulses[i] = m->points[i].normalImpulse;
            d.tangentImpulses[i] = m->points[i].tangentImpulse;
        }
    }
}

uint32_t PhysicsSystem::StoreCollision(b2Contact* contact, bool withPoints) {
    CollisionData& d = collisions_.emplace_back();
    FillData(contact, withPoints, d);
    return static_cast<uint32_t>(collisions_.size() - 1);
}

void PhysicsSystem::Record(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    bool trigger = fa->IsSensor() || fb->IsSensor();
    if (!trigger && (IsOneWay(fa) || IsOneWay(fb))) {
        if (begin) {
            // Two one-way shapes: the first decides.
            if (PassesOneWay(contact, IsOneWay(fa))) {
                passing_.push_back(contact);
                return;
            }
        } else if (auto it = std::find(passing_.begin(), passing_.end(), contact); it != passing_.end()) {
            *it = passing_.back();
            passing_.pop_back();
            return;
        }
    }
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (ca->multi_ || cb->multi_) {
        PairKey key = ca < cb ? PairKey{ca, cb} : PairKey{cb, ca};
        if (begin) {
            PairState& st = pairs_.Insert(key);
            if (++st.touching > 1) return;
            st.index = AddTouching(nullptr, ca, cb, trigger);
        } else {
            PairState* st = pairs_.Find(key);
            if (!st) return;
            if (--st->touching > 0) return;
            uint32_t index = st->index;
            pairs_.Erase(key);
            RemoveTouching(index);
        }
    } else if (begin) {
        touchIndex_.Insert(contact) = AddTouching(contact, ca, cb, trigger);
    } else {
        uint32_t* index = touchIndex_.Find(contact);
        if (!index) return;
        uint32_t i = *index;
        touchIndex_.Erase(contact);
        RemoveTouching(i);
    }
    if (silent_) return;
    ContactEvent e;
    e.a = ca;
    e.b = cb;
    e.genA = ca->simGen_;
    e.genB = cb->simGen_;
    e.removal = !stepping_;
    if (trigger) {
        e.kind = begin ? EventKind::TriggerEnter : EventKind::TriggerExit;
    } else {
        e.kind = begin ? EventKind::CollisionEnter : EventKind::CollisionExit;
        e.data = StoreCollision(contact, begin);
    }
    queue_.push_back(e);
}

uint32_t PhysicsSystem::AddTouching(b2Contact* contact, Collider2D* a, Collider2D* b, bool trigger) {
    Touching& t = touching_.emplace_back();
    t.contact = contact;
    t.a = a;
    t.b = b;
    t.trigger = trigger;
    return static_cast<uint32_t>(touching_.size() - 1);
}

void PhysicsSystem::RemoveTouching(uint32_t index) {
    uint32_t last = static_cast<uint32_t>(touching_.size() - 1);
    if (index != last) {
        touching_[index] = touching_[last];
        const Touching& moved = touching_[index];
        if (moved.contact) {
            *touchIndex_.Find(moved.contact) = index;
        } else {
            const Collider2D* x = moved.a.ptr;
            const Collider2D* y = moved.b.ptr;
            pairs_.Find(x < y ? PairKey{x, y} : PairKey{y, x})->index = index;
        }
    }
    touching_.pop_back();
}

b2Contact* PhysicsSystem::TouchingContact(Collider2D* a, Collider2D* b) {
    // Look from the side with fewer shapes (a body on a tile map, not the map).
    Collider2D* from = a->fixtures_.size() <= b->fixtures_.size() ? a : b;
    Collider2D* to = from == a ? b : a;
    if (!from->body_) return nullptr;
    for (b2ContactEdge* e = from->body_->body->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        Collider2D* x = ColliderOf(c->GetFixtureA());
        Collider2D* y = ColliderOf(c->GetFixtureB());
        if ((x == from && y == to) || (x == to && y == from)) return c;
    }
    return nullptr;
}

void PhysicsSystem::BeginContact(b2Contact* contact) {
    Record(contact, true);
}

void PhysicsSystem::EndContact(b2Contact* contact) {
    Record(contact, false);
}

void PhysicsSystem::PreSolve(b2Contact* contact, const b2Manifold*) {
    if (!IsOneWay(contact->GetFixtureA()) && !IsOneWay(contact->GetFixtureB())) return;
    if (std::find(passing_.begin(), passing_.end(), contact) != passing_.end()) contact->SetEnabled(false);
}

void PhysicsSystem::CollectStays() {
    // Only pairs that someone may hear about; the others cost nothing more. No hook runs
    // while they are collected, so who hears a collider is worked out once per step.
    // The sides hearing trigger stays sit in the low two bits, those hearing collision stays
    // in the next two.
    auto hearing = [this](Collider2D* c, bool trigger) {
        if (c->heardStep_ != steps_) {
            c->heardStep_ = steps_;
            c->heard_ = static_cast<uint8_t>(Hearing(c, hooks::kTriggerStay) |
                                             Hearing(c, hooks::kCollisionStay) << 2);
        }
        return static_cast<uint8_t>(trigger ? c->heard_ & 3 : c->heard_ >> 2);
    };
    const bool triggerStays = world_.ContactHandlers(hooks::kTriggerStay) > 0;
    const bool collisionStays = world_.ContactHandlers(hooks::kCollisionStay) > 0;
    if (!triggerStays && !collisionStays) return;
    for (const Touching& t : touching_) {
        if (!(t.trigger ? triggerStays : collisionStays)) continue;
        Collider2D* a = t.a.ptr;  // pairs leave the list before their colliders can go
        Collider2D* b = t.b.ptr;
        uint8_t hearA = hearing(a, t.trigger);
        uint8_t hearB = hearing(b, t.trigger);
        if (!hearA && !hearB) continue;
        ContactEvent& e = queue_.emplace_back();
        e.a = t.a;
        e.b = t.b;
        e.hearA = hearA;
        e.hearB = hearB;
        e.genA = a->simGen_;
        e.genB = b->simGen_;
        if (t.trigger) {
            e.kind = EventKind::TriggerStay;
        } else {
            e.kind = EventKind::CollisionStay;
            e.contact = t.contact ? t.contact : TouchingContact(a, b);  // points read if delivered
        }
    }
}

void PhysicsSystem::DeliverQueue() {
    if (holdDelivery_ || delivering_) return;
    if (queue_.empty()) {
        collisions_.clear();
        return;
    }
    delivering_ = true;
    struct Reset {
        PhysicsSystem* s;
        ~Reset() {
            s->queue_.clear();
            s->collisions_.clear();
            s->delivering_ = false;
        }
    } reset{this};
    // Hooks may append events (colliders leaving); they are delivered in this same pass.
    // Until something leaves the simulation, every collider named in the queue is alive.
    const uint64_t start = leaves_;
    for (size_t i = 0; i < queue_.size(); ++i) {
        ContactEvent e = queue_[i];
        Deliver(e, leaves_ == start);
    }
}

namespace {
bool IsPhysicsType(const TypeInfo* t) {
    return t == &Transform::StaticType() || t == &Rigidbody2D::StaticType() ||
           t == &BoxCollider2D::StaticType() || t == &CircleCollider2D::StaticType() ||
           t == &PolygonCollider2D::StaticType() || t == &EdgeCollider2D::StaticType() ||
           t == &TileMap::StaticType();
}

void FillCollision(Collision2D& out, Collider2D* self, Collider2D* other, Rigidbody2D* selfBody,
                   Rigidbody2D* otherBody, const CollisionData* d, bool selfIsA) {
    out.collider = other;
    out.otherCollider = self;
    out.rigidbody = otherBody;
    out.otherRigidbody = selfBody;
    out.gameObject = otherBody ? otherBody->gameObject() : other->gameObject();
    out.transform = out.gameObject->transform();
    if (!d) return;
    // Stored from a towards b; the receiver wants it from the other towards itself.
    float s = selfIsA ? -1.f : 1.f;
    out.relativeVelocity = V2(d->relativeVelocity) * -s;
    out.normal = V2(d->normal) * s;
    out.contactCount = d->count;
    for (int i = 0; i < d->count && i < 2; ++i) {
        ContactPoint2D& p = out.contacts[i];
        p.point = V2(d->points[i]);
        p.normal = out.normal;
        p.separation = d->separations[i];
        p.normalImpulse = d->normalImpulses[i];
        p.tangentImpulse = d->tangentImpulses[i];
    }
}
}  // namespace

bool PhysicsSystem::Listens(GameObject* g, HookList& hooks) {
    // Remade when the number of components changes; a component destroyed and another added
    // in its place resets the count (OnComponentDestroyed).
    const auto& comps = g->components();
    if (comps.size() != hooks.count) {
        hooks.count = comps.size();
        hooks.size = 0;
        hooks.kinds = 0;
        for (size_t i = 1; i < comps.size(); ++i) {
            const TypeInfo& t = comps[i]->Type();
            if (!t.contactHooks || IsPhysicsType(&t)) continue;
            hooks.kinds |= t.contactHooks;
            if (hooks.size == HookList::kAll) continue;
            if (hooks.size == sizeof hooks.index || i > 0xFE) {
                hooks.size = HookList::kAll;
                continue;
            }
            hooks.hooks[hooks.size] = t.contactHooks;
            hooks.index[hooks.size++] = static_cast<uint8_t>(i);
        }
    }
    return hooks.any();
}

Rigidbody2D* PhysicsSystem::BodyObjectOf(Collider2D* c, GameObject*& object) {
    if (c->body_) {  // in the simulation: known without a look-up
        object = c->bodyObject_;
        return object ? c->body_->rigidbody : nullptr;
    }
    Rigidbody2D* rb = c->attachedRigidbody();  // just left it (an exit)
    object = rb ? rb->gameObject() : nullptr;
    return rb;
}

uint8_t PhysicsSystem::Hearing(Collider2D* c, uint8_t hook) {
    GameObject* g = c->gameObject();
    uint8_t mask = Listens(g, c->hooks_) && (c->hooks_.kinds & hook) ? kOwnObject : 0;
    GameObject* h = nullptr;
    Rigidbody2D* rb = BodyObjectOf(c, h);
    if (h && h != g && Listens(h, rb->hooks_) && (rb->hooks_.kinds & hook)) mask |= kBodyObject;
    return mask;
}

void PhysicsSystem::Deliver(const ContactEvent& e, bool trusted) {
    Collider2D* a = trusted ? e.a.ptr : e.a.Alive();
    Collider2D* b = trusted ? e.b.ptr : e.b.Alive();
    if (!a || !b) return;
    const bool stay = e.kind == EventKind::TriggerStay || e.kind == EventKind::CollisionStay;
    // A stay is stale once either collider left the simulation after the step; while neither
    // did, its contact still exists.
    auto stale = [&] { return stay && (a->simGen_ != e.genA || b->simGen_ != e.genB); };
    if (!trusted && stale()) return;
    // Stays were looked at when they were collected; the rest is looked at now.
    const uint8_t hook = HookOf(e.kind);
    uint8_t hearA = e.hearA != kUnknown && trusted ? e.hearA : Hearing(a, hook);
    uint8_t hearB = e.hearB != kUnknown && trusted ? e.hearB : Hearing(b, hook);
    if (!hearA && !hearB) return;
    const bool collision = e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionStay ||
                           e.kind == EventKind::CollisionExit;
    CollisionData data;
    const CollisionData* d = nullptr;
    if (e.data != UINT32_MAX) {
        data = collisions_[e.data];  // the vector may grow while hooks run
        d = &data;
    } else if (e.contact) {
        FillData(e.contact, true, data);
        d = &data;
    }
    Collision2D col;
    if (hearA) {
        if (collision) FillCollision(col, a, b, BodyOf(a), BodyOf(b), d, true);
        const uint64_t mark = leaves_;
        DeliverSide(e.a, b, e.kind, &col, e.removal, hearA);
        if (leaves_ != mark) {
            // The first side's hooks took colliders out of play, maybe these.
            a = e.a.Alive();
            b = e.b.Alive();
            if (!a || !b || stale()) return;
            hearB = Hearing(b, hook);
        }
    }
    if (!hearB) return;
    if (collision) {
        col = Collision2D{};
        FillCollision(col, b, a, BodyOf(b), BodyOf(a), d, false);
    }
    DeliverSide(e.b, a, e.kind, &col, e.removal, hearB);
}

void PhysicsSystem::DeliverSide(const ColliderHandle& selfHandle, Collider2D* other, EventKind kind,
                                const Collision2D* col, bool removal, uint8_t hear) {
    Collider2D* self = selfHandle.ptr;
    const uint64_t mark = leaves_;
    if (hear & kOwnObject) CallHooks(self->gameObject(), self->hooks_, kind, other, col, removal);
    if (!(hear & kBodyObject)) return;
    if (leaves_ != mark) {
        self = selfHandle.Alive();
        if (!self || !(Hearing(self, HookOf(kind)) & kBodyObject)) return;
    }
    // The body's object hears about its children's colliders too.
    GameObject* h = nullptr;
    Rigidbody2D* rb = BodyObjectOf(self, h);
    if (h) CallHooks(h, rb->hooks_, kind, other, col, removal);
}

void PhysicsSystem::CallHooks(GameObject* g, HookList hooks, EventKind kind, Collider2D* other,
                              const Collision2D* col, bool removal) {
    auto eligible = [&] { return g->activeInHierarchy() && !(removal && g->destroyPending()); };
    if (!eligible()) return;
    Ref<GameObject> keep(g);
    const uint64_t mark = leaves_;
    auto call = [&](Component* c) {
        switch (kind) {
            case EventKind::TriggerEnter:
                world_.SafeCall(c, "OnTriggerEnter2D", [&] { c->OnTriggerEnter2D(other); });
                break;
            case EventKind::TriggerStay:
                world_.SafeCall(c, "OnTriggerStay2D", [&] { c->OnTriggerStay2D(other); });
                break;
            case EventKind::TriggerExit:
                world_.SafeCall(c, "OnTriggerExit2D", [&] { c->OnTriggerExit2D(other); });
                break;
            case EventKind::CollisionEnter:
                world_.SafeCall(c, "OnCollisionEnter2D", [&] { c->OnCollisionEnter2D(*col); });
                break;
            case EventKind::CollisionStay:
                world_.SafeCall(c, "OnCollisionStay2D", [&] { c->OnCollisionStay2D(*col); });
                break;
            case EventKind::CollisionExit:
                world_.SafeCall(c, "OnCollisionExit2D", [&] { c->OnCollisionExit2D(*col); });
                break;
        }
    };
    // The components listed as they were when the hook began; later ones start next time.
    const bool all = hooks.size == HookList::kAll;
    const uint8_t hook = HookOf(kind);
    const size_t n = all ? SIZE_MAX : hooks.size;
    for (size_t k = 0; k < n; ++k) {
        if (!all && !(hooks.hooks[k] & hook)) continue;
        // An object can only have been freed if some collider or body left meanwhile.
        if (k > 0 && ((leaves_ != mark && !keep) || !eligible())) return;
        const size_t i = all ? k + 1 : hooks.index[k];  // 0 is the transform
        const auto& comps = g->components();
        if (i >= comps.size()) return;
        Component* c = comps[i].get();
        if (all && !(c->Type().contactHooks & hook)) continue;
        if (c->awakened()) call(c);
    }
}

// ------------------------------------------------------------------ queries

namespace {
struct FixtureCollector : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};
}  // namespace

std::vector<Collider2D*> PhysicsSystem::OverlapPointAll(Vector2 point, uint32_t layerMask) {
    Flush();
    FixtureCollector q;
    b2Vec2 p = B2(point);
    b2AABB box;
    box.lowerBound = p - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = p + b2Vec2(b2_epsilon, b2_epsilon);
    b2_->QueryAABB(&q, box);
    std::vector<Collider2D*> out;
    for (b2Fixture* f : q.found) {
        if (!InMask(layerMask, LayerOf(f)) || (f->IsSensor() && !queriesHitTriggers)) continue;
        if (f->TestPoint(p)) out.push_back(ColliderOf(f));
    }
    SortByCreation(out);
    return out;
}

std::vector<Collider2D*> PhysicsSystem::OverlapCircleAll(Vector2 center, float radius, uint32_t layerMask) {
    Flush();
    if (!(radius >= 0)) return {};
    FixtureCollector q;
    b2AABB box;
    box.lowerBound = B2(center) - b2Vec2(radius, radius);
    box.upperBound = B2(center) + b2Vec2(radius, radius);
    b2_->QueryAABB(&q, box);
    b2CircleShape circle;
    circle.m_radius = std::max(radius, b2_epsilon);
    b2Transform at(B2(center), b2Rot(0));
    std::vector<Collider2D*> out;
    for (b2Fixture* f : q.found) {
        Collider2D* c = ColliderOf(f);
        if (!InMask(layerMask, LayerOf(f)) || (f->IsSensor() && !queriesHitTriggers)) continue;
        const b2Shape* shape = f->GetShape();
        for (int32 child = 0; child < shape->GetChildCount(); ++child)
            if (b2TestOverlap(&circle, 0, shape, child, at, f->GetBody()->GetTransform())) {
                out.push_back(c);
                break;
            }
    }
    SortByCreation(out);
    return out;
}

RaycastHit2D PhysicsSystem::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
    Flush();
    RaycastHit2D hit;
    Vector2 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(distance > 0)) return hit;
    float length = std::isfinite(distance) ? distance : 1e6f;
    struct Cast : b2RayCastCallback {
        uint32_t mask;
        bool triggers;
        b2Fixture* best = nullptr;
        b2Vec2 point, normal;
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
            if (!InMask(mask, LayerOf(f)) || (f->IsSensor() && !triggers)) return -1;
            best = f;
            point = p;
            normal = n;
            fraction = frac;
            return frac;  // clip the ray: only closer hits matter from here on
        }
    } cast;
    cast.mask = layerMask;
    cast.triggers = queriesHitTriggers;
    b2_->RayCast(&cast, B2(origin), B2(origin + dir * length));
    if (!cast.best) return hit;
    Collider2D* c = ColliderOf(cast.best);
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : c->transform();
    hit.point = V2(cast.point);
    hit.normal = V2(cast.normal);
    hit.fraction = cast.fraction;
    hit.distance = cast.fraction * length;
    return hit;
}

void PhysicsSystem::Outlines(std::vector<PhysicsOutline>& out, int circleSegments) {
    Flush();
    circleSegments = std::max(circleSegments, 3);
    for (auto& up : bodies_) {
        b2Body* b = up->body;
        if (!b->IsEnabled()) continue;
        const b2Transform& xf = b->GetTransform();
        RigidbodyType2D type = b->GetType() == b2_dynamicBody     ? RigidbodyType2D::Dynamic
                               : b->GetType() == b2_kinematicBody ? RigidbodyType2D::Kinematic
                                                                  : RigidbodyType2D::Static;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (IsMirror(f)) continue;
            PhysicsOutline o;
            o.isTrigger = f->IsSensor();
            o.oneWay = IsOneWay(f);
            o.bodyType = type;
            o.awake = b->IsAwake();
            o.collider = ColliderOf(f);
            const b2Shape* shape = f->GetShape();
            switch (shape->GetType()) {
                case b2Shape::e_polygon: {
                    auto* p = static_cast<const b2PolygonShape*>(shape);
                    for (int32 i = 0; i < p->m_count; ++i)
                        o.points.push_back(V2(b2Mul(xf, p->m_vertices[i])));
                    break;
                }
                case b2Shape::e_circle: {
                    auto* c = static_cast<const b2CircleShape*>(shape);
                    o.isCircle = true;
                    o.center = V2(b2Mul(xf, c->m_p));
                    o.radius = c->m_radius;
                    for (int i = 0; i < circleSegments; ++i) {
                        float t = 2 * b2_pi * static_cast<float>(i) / static_cast<float>(circleSegments);
                        o.points.push_back(o.center + Vector2(std::cos(t), std::sin(t)) * o.radius);
                    }
                    break;
                }
                case b2Shape::e_chain: {
                    auto* c = static_cast<const b2ChainShape*>(shape);
                    o.closed = false;
                    for (int32 i = 0; i < c->m_count; ++i)
                        o.points.push_back(V2(b2Mul(xf, c->m_vertices[i])));
                    break;
                }
                case b2Shape::e_edge: {
                    auto* e = static_cast<const b2EdgeShape*>(shape);
                    o.closed = false;
                    o.points.push_back(V2(b2Mul(xf, e->m_vertex1)));
                    o.points.push_back(V2(b2Mul(xf, e->m_vertex2)));
                    break;
                }
                default:
                    continue;
            }
            out.push_back(std::move(o));
        }
    }
}

}  // namespace eng

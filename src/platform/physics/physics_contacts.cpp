// Contacts: the layer filter and one-way shapes, recording what Box2D reports in a step,
// the touching pairs and their stays, and delivery to the components that handle them.
#include "platform/physics/physics_system.h"

#include <algorithm>

#include "platform/content/settings.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/box2d_bridge.h"
#include "platform/physics/tile_map.h"

namespace eng {

using namespace physics_detail;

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

void PhysicsSystem::BeginContact(b2Contact* contact) { Record(contact, true); }

void PhysicsSystem::EndContact(b2Contact* contact) { Record(contact, false); }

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

}  // namespace eng

// Colliders in the physics system: waiting for their shapes, attached to a body, their Box2D
// fixtures built or edited in place, layers and wake-ups.
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/box2d_bridge.h"
#include "platform/physics/geometry.h"
#include "platform/physics/tile_map.h"

namespace eng {

using namespace physics_detail;

namespace {

// The scale (and shear) part of an object's world matrix: its world matrix without the
// translation and rotation that the body carries.
Affine2 ScalePart(const Transform* t) {
    // A root object's local scale is its world scale. Taking it directly also keeps the numbers
    // exact, which the quick comparison in CheckShapes relies on.
    if (!t->gameObject()->parent()) {
        Vector3 s = t->localScale();
        return {s.x, 0, 0, s.y, 0, 0};
    }
    Affine2 w = t->WorldMatrix();
    w.tx = w.ty = 0;
    // Turning back by the world angle leaves only scale and shear; the body itself carries
    // position and rotation.
    float r = -t->eulerAngles().z * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    Affine2 unrotate{cs, sn, -sn, cs, 0, 0};
    return unrotate * w;
}

// The tolerance is absolute near zero and relative for large values: about 1e-5 at 0 and 1e-3 at
// 100. It absorbs the rounding of the matrix products, which would otherwise look like a new shape
// at every check.
bool Near(const Affine2& m, const Affine2& n) {
    auto close = [](float a, float b) { return std::fabs(a - b) <= 1e-5f * (1.f + std::fabs(a)); };
    return close(m.a, n.a) && close(m.b, n.b) && close(m.c, n.c) && close(m.d, n.d) && close(m.tx, n.tx) &&
           close(m.ty, n.ty);
}

// The longer of the two transformed axes. A circle cannot become an ellipse, so a scale of (2, -3)
// multiplies its radius by 3.
float MaxAxisScale(const Affine2& m) {
    return std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
}

// Box2D shapes made from a collider's local shapes, in body space.
struct BuiltShape {
    // kind tells which one of polygon, circle and chain is filled; the others stay default-made.
    LocalShape::Kind kind = LocalShape::Polygon;
    bool oneWay = false;
    b2PolygonShape polygon;
    b2CircleShape circle;
    std::vector<b2Vec2> chain;
    b2Vec2 up{0, 1};
};

void MakeShapes(const std::vector<LocalShape>& shapes, const Affine2& m, std::vector<BuiltShape>& out) {
    out.clear();
    // Box2D merges polygon corners closer than half a slop. Welding a little wider beforehand
    // leaves it no corners to merge, so the count checked below is not cut that way inside Set.
    const float weld = 0.6f * b2_linearSlop;
    for (const LocalShape& s : shapes) {
        BuiltShape shape;
        shape.kind = s.kind;
        shape.oneWay = s.oneWay;
        // Body-space direction of the shape's own up. A scale of (1, -1) turns it into (0, -1), so
        // a mirrored one-way shape is passable from the other side.
        Vector2 up = m.ApplyVector({0, 1}).normalized();
        shape.up = {up.x, up.y};
        switch (s.kind) {
            case LocalShape::Polygon: {
                std::vector<Vector2> pts;
                pts.reserve(s.points.size());
                for (auto& p : s.points) pts.push_back(m.Apply(p));
                // Mirroring reverses the winding, and the hull restores counter-clockwise order.
                // It would also fill any notch, so a Polygon shape has to arrive convex.
                std::vector<Vector2> hull = ConvexHull(std::move(pts), weld);
                // A shape squashed flat (a scale of 0 on one axis) simply has no collider.
                if (hull.size() < 3 || hull.size() > static_cast<size_t>(b2_maxPolygonVertices)) continue;
                // A sliver can have three distinct corners and still almost no area, which Box2D's
                // centroid cannot be computed from. The continue moves on to the next shape, so
                // nothing is added to out.
                if (std::fabs(SignedArea2(hull)) <= 4 * b2_linearSlop * b2_linearSlop) continue;
                b2Vec2 v[b2_maxPolygonVertices];
                for (size_t i = 0; i < hull.size(); ++i) v[i] = B2(hull[i]);
                shape.polygon.Set(v, static_cast<int32>(hull.size()));
                break;
            }
            case LocalShape::Circle: {
                float r = s.radius * MaxAxisScale(m);
                // Written as a negation so that a NaN radius is dropped as well.
                if (!(r > b2_linearSlop)) continue;
                shape.circle.m_p = B2(m.Apply(s.center));
                shape.circle.m_radius = r;
                break;
            }
            case LocalShape::Chain: {
                for (auto& p : s.points) {
                    b2Vec2 q = B2(m.Apply(p));
                    // Box2D requires neighbouring chain points to lie more than one slop apart.
                    // The comparison is with the last point kept, so a run of tiny steps still
                    // advances once it has gone far enough.
                    if (shape.chain.empty() ||
                        b2DistanceSquared(q, shape.chain.back()) > b2_linearSlop * b2_linearSlop)
                        shape.chain.push_back(q);
                }
                // CreateChain reads the second point and the last but one, so fewer than two
                // cannot go further.
                if (shape.chain.size() < 2) continue;
                break;
            }
        }
        out.push_back(std::move(shape));
    }
}

int FixtureCount(const std::vector<BuiltShape>& built) {
    int n = 0;
    // A chain takes two fixtures, one for each side. BuildFixtures and UpdateShapes count on the
    // same rule when they walk the records.
    for (auto& s : built) n += s.kind == LocalShape::Chain ? 2 : 1;
    return n;
}

void CreateChain(b2ChainShape& shape, const std::vector<b2Vec2>& pts, bool reversed) {
    std::vector<b2Vec2> v(pts);
    if (reversed) std::reverse(v.begin(), v.end());
    size_t n = v.size();
    // The neighbours Box2D wants beyond both ends continue the end segments in a straight line:
    // for (0,0) to (1,0) they are (-1,0) and (2,0).
    b2Vec2 prev = v[0] + (v[0] - v[1]);
    b2Vec2 next = v[n - 1] + (v[n - 1] - v[n - 2]);
    shape.CreateChain(v.data(), static_cast<int32>(n), prev, next);
}

}  // namespace

// ------------------------------------------------------------------ colliders

void PhysicsSystem::CheckShapes() {
    // Brings each live collider in line with its object: reattached when its body changed, updated
    // when its matrix moved or a flag is set, otherwise left alone. The index advances only when
    // the collider stays, because Reattach moves the last entry into the freed slot.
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
            // An exact comparison is enough here: on a root object ScalePart copied these very
            // numbers. A mismatch only leads to the full check below.
            if (scale.x == was.a && scale.y == was.d && was.b == 0 && was.c == 0 && was.tx == 0 &&
                was.ty == 0) {
                ++i;
                continue;
            }
        }
        // Re-parenting may have put the collider under another body (or none).
        bool ownerMayChange = body->staticOwner == c ? g->parent() != nullptr : g != bodyObj;
        // FindOwner climbs the parents and looks through their components, so it runs only where
        // the hierarchy could give another answer.
        if (ownerMayChange && FindOwner(c) != body->rigidbody) {
            Reattach(c);  // leaves live_; the slot now holds another collider
            continue;
        }
        Affine2 m;
        bool placed = ShapeMatrix(c, body, m);
        // An unplaced matrix is tested before Near, which would otherwise compare an m that
        // ShapeMatrix never filled.
        if (c->shapeDirty_ || c->recreate_ || c->materialDirty_ || !placed || !Near(m, c->shapeMatrix_))
            UpdateShapes(c);
        ++i;
    }
}

bool PhysicsSystem::ColliderIsLive(const Collider2D* c) const {
    const GameObject* g = c->gameObject();
    return c->enabled() && g->activeInHierarchy() && !g->destroyPending();
}

void PhysicsSystem::RemoveFromLive(Collider2D* c) {
    // listIndex_ serves both lists, so it is an index into live_ only while the state is In. The
    // last entry fills the gap, which makes removal quick but does not keep the order of live_.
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
    // Callers check for the Pending state first. An index of SIZE_MAX fails the bounds test, so a
    // collider that is in no list is left as it is.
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
    // Enabling twice must not list the collider twice. No fixture is made here; that waits for
    // AttachPending.
    if (c->sim_ != Collider2D::Sim::Out) return;
    c->sim_ = Collider2D::Sim::Pending;
    c->listIndex_ = pending_.size();
    pending_.push_back(c);
}

void PhysicsSystem::ColliderDisabled(Collider2D* c) {
    // A pending collider has no fixtures yet, so leaving the list is all there is to do and no
    // contact can end.
    if (c->sim_ == Collider2D::Sim::Pending) {
        RemoveFromPending(c);
        c->sim_ = Collider2D::Sim::Out;
        return;
    }
    if (c->sim_ != Collider2D::Sim::In) return;
    Detach(c, false);
    // Runs last, when the collider is already Out and off both lists.
    DeliverQueue();
}

void PhysicsSystem::ColliderForgotten(Collider2D* c) {
    // Goes the way of ColliderDisabled, but with silent_ raised and without DeliverQueue. The flag
    // is simply cleared at the end, so these silent sections must not be nested: the inner one
    // would end the outer.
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
    // Taking the whole list first leaves pending_ empty, so the loop walks a vector that nothing
    // else refers to.
    batch.swap(pending_);
    for (Collider2D* c : batch) {
        // The old index pointed into pending_ and means nothing once the list has been swapped
        // away.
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
        // With no Rigidbody2D on the object or above it, the collider gets a static body of its
        // own. staticOwner marks that body as its property, and Detach destroys the two together.
        b2BodyDef d;
        d.type = b2_staticBody;
        body = NewBody(d, c->transform());
        body->staticOwner = c;
    }
    c->sim_ = Collider2D::Sim::In;
    c->listIndex_ = live_.size();
    live_.push_back(c);
    // The layer may have changed while the collider waited. It is read before BuildFixtures, which
    // copies it into the fixtures' filter data.
    c->layer_ = c->gameObject()->layer();
    BuildFixtures(c, body);
    // Needs the finished fixtures, since it searches the space they cover.
    WakeAround(c);
}

void PhysicsSystem::Detach(Collider2D* c, bool toPending) {
    BodyRec* body = c->body_;
    // A contact that remembers the old generation can tell that these shapes have left, even if
    // the collider comes back later.
    ++c->simGen_;
    ++leaves_;
    if (body) {
        if (body->staticOwner == c) {
            DestroyBody(body);
        } else {
            // The body is shared with other colliders or the Rigidbody2D, so only this collider's
            // fixtures go.
            for (auto& f : c->fixtures_) body->body->DestroyFixture(f.fixture);
            std::erase(body->colliders, c);
            // Box2D works out the mass again when a fixture is destroyed, so the rigidbody has to
            // apply its own afterwards.
            if (body->rigidbody) body->rigidbody->ApplyMass();
        }
    }
    // The records point at fixtures that no longer exist.
    c->fixtures_.clear();
    c->body_ = nullptr;
    c->bodyObject_ = nullptr;
    c->multi_ = false;
    // Must run while the state is still In, which RemoveFromLive checks, and before listIndex_ is
    // reused for pending_.
    RemoveFromLive(c);
    if (toPending) {
        c->sim_ = Collider2D::Sim::Pending;
        c->listIndex_ = pending_.size();
        pending_.push_back(c);
    } else {
        c->sim_ = Collider2D::Sim::Out;
    }
}

// Only takes the collider off its body and queues it; the new owner is looked up when
// AttachPending next runs.
void PhysicsSystem::Reattach(Collider2D* c) { Detach(c, true); }

Rigidbody2D* PhysicsSystem::FindOwner(const Collider2D* c) const {
    // The search starts on the collider's own object, so a Rigidbody2D there wins over one further
    // up.
    for (const GameObject* g = c->gameObject(); g; g = g->parent())
        for (auto& comp : g->components())
            if (&comp->Type() == &Rigidbody2D::StaticType()) {
                auto* rb = static_cast<Rigidbody2D*>(comp.get());
                // A rigidbody that is not registered, has no body record or belongs to another
                // system is passed over, and the search goes on upwards.
                if (rb->registered_ && rb->rec_ && rb->system_ == this) return rb;
            }
    return nullptr;
}

bool PhysicsSystem::ShapeMatrix(const Collider2D* c, const BodyRec* body, Affine2& m) const {
    const GameObject* bodyObj = body->transform->gameObject();
    const GameObject* g = c->gameObject();
    Affine2 local;
    // Collects the local matrices from the collider up to, but not including, the body's object. A
    // child at (2, 0) under a body scaled by 3 ends up at (6, 0), the scale coming from ScalePart.
    for (; g && g != bodyObj; g = g->parent()) local = g->transform()->LocalMatrix() * local;
    // The body's object is no longer above the collider. m is left untouched, so callers have to
    // supply a value of their own.
    if (!g) return false;
    m = ScalePart(bodyObj->transform()) * local;
    return true;
}

bool PhysicsSystem::BuildFixtures(Collider2D* c, BodyRec* body) {
    Affine2 m;
    if (!ShapeMatrix(c, body, m)) m = Affine2{};
    // Kept for CheckShapes, which compares later placements with it.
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
    // The layer's number itself, not a bit mask: layer 3 is stored as 3, not as 8.
    fd.filter.categoryBits = static_cast<uint16>(c->layer_);
    fd.filter.maskBits = 0xFFFF;
    auto add = [&](const b2Shape& shape, const BuiltShape& from, bool mirror) {
        FixtureRec& r = c->fixtures_.emplace_back();
        // A trigger is never one-way, whatever the shape says.
        r.oneWay = from.oneWay && !c->isTrigger_;
        r.mirror = mirror;
        r.upX = from.up.x;
        r.upY = from.up.y;
        fd.shape = &shape;
        // Packs both flags into one number; the mirrored half of a one-way chain gets 1 | 2 = 3.
        fd.filter.groupIndex = static_cast<int16>((r.oneWay ? kOneWayFlag : 0) | (mirror ? kMirrorFlag : 0));
        // Box2D clones the shape, so the chains made on the stack below may go out of scope right
        // after.
        r.fixture = body->body->CreateFixture(&fd);
    };
    for (const BuiltShape& s : built) {
        switch (s.kind) {
            case LocalShape::Polygon: add(s.polygon, s, false); break;
            case LocalShape::Circle: add(s.circle, s, false); break;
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
    // When UpdateShapes rebuilds, the collider is already in this list and must not enter it
    // twice.
    if (std::find(body->colliders.begin(), body->colliders.end(), c) == body->colliders.end())
        body->colliders.push_back(c);
    c->multi_ = c->fixtures_.size() > 1;
    c->shapeDirty_ = c->recreate_ = c->materialDirty_ = false;
    if (body->rigidbody) body->rigidbody->ApplyMass();
    // False when every shape was dropped, as with a scale of 0. The collider stays attached and
    // live even so, and a later scale can bring its shapes back.
    return !c->fixtures_.empty();
}

void PhysicsSystem::UpdateShapes(Collider2D* c) {
    BodyRec* body = c->body_;
    // Tries to edit the existing fixtures first, and falls through to destroying and rebuilding
    // them when the shapes no longer match or recreate_ asks for it.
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
        // i counts shapes and f fixtures, a chain moving f on by two. Equal totals, checked first,
        // keep f inside the records.
        for (size_t i = 0, f = 0; same && i < built.size(); ++i) {
            b2Shape::Type want = built[i].kind == LocalShape::Polygon  ? b2Shape::e_polygon
                                 : built[i].kind == LocalShape::Circle ? b2Shape::e_circle
                                                                       : b2Shape::e_chain;
            b2Shape* shape = c->fixtures_[f].fixture->GetShape();
            // Box2D makes one broad-phase entry per chain edge when the fixture is created, so a
            // chain with another number of points cannot be edited in place.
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
                    case LocalShape::Circle: *static_cast<b2CircleShape*>(fx->GetShape()) = s.circle; break;
                    case LocalShape::Chain: {
                        auto* fw = static_cast<b2ChainShape*>(fx->GetShape());
                        // CreateChain expects an empty shape; Clear frees the old points first.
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
                    // Setting the density does not change the body's mass; ResetMassData below
                    // does that once, after all fixtures are edited.
                    rk.fixture->SetDensity(c->density_);
                    rk.fixture->SetFriction(c->friction_);
                    rk.fixture->SetRestitution(c->bounciness_);
                    bool oneWay = s.oneWay && !c->isTrigger_;
                    if (oneWay != rk.oneWay) {  // a tile map row turned solid or one-way
                        rk.oneWay = oneWay;
                        b2Filter filter = rk.fixture->GetFilterData();
                        filter.groupIndex =
                            static_cast<int16>((oneWay ? kOneWayFlag : 0) | (rk.mirror ? kMirrorFlag : 0));
                        // Makes Box2D filter the fixture's contacts again, so it is called only
                        // when the flag really changed.
                        rk.fixture->SetFilterData(filter);
                    }
                }
                f += n;
            }
            // Refresh the broad-phase boxes of the edited shapes.
            b2Body* b = body->body;
            b->SetTransform(b->GetPosition(), b->GetAngle());
            // A sleeping body would not react to its new shape until something else woke it.
            if (b->GetType() != b2_staticBody) b->SetAwake(true);
            // Contacts keep the friction and restitution mixed when they were made, so existing
            // ones have to be mixed again.
            for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
                e->contact->ResetFriction();
                e->contact->ResetRestitution();
            }
            // ResetMassData computes the mass from the fixtures and would overwrite the
            // rigidbody's, so ApplyMass has to come second.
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
    // Must come before BuildFixtures, which clears the records and with them the only pointers
    // kept here to the old fixtures.
    for (auto& f : c->fixtures_) body->body->DestroyFixture(f.fixture);
    c->fixtures_.clear();
    BuildFixtures(c, body);
}

void PhysicsSystem::OnLayerChanged(GameObject* go) {
    for (auto& comp : go->components())
        if (auto* c = dynamic_cast<Collider2D*>(comp.get())) {
            if (c->system_ != this) continue;
            c->layer_ = go->layer();
            // A collider still pending has no fixtures; the stored layer is enough, and Attach
            // reads it afresh anyway.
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
    // Pending colliders are left out, as they have no contacts to filter again. The single test
    // takes a collider once even when a and b are the same layer.
    for (Collider2D* c : live_)
        if (c->layer_ == a || c->layer_ == b) hit.push_back(c);
    for (Collider2D* c : hit) Refiltered(c);
}

void PhysicsSystem::Refiltered(Collider2D* c) {
    if (c->sim_ != Collider2D::Sim::In || c->fixtures_.empty()) return;
    // Flags the existing contacts to be filtered again, so that pairs no longer allowed can part.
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
            // Returning true keeps the query going to the next fixture.
            return true;
        }
    } waker;
    for (auto& f : c->fixtures_) {
        b2Body* own = f.fixture->GetBody();
        // All fixtures share one body, so the first one decides for the rest. A disabled body
        // takes part in no contacts and has nobody to wake.
        if (!own->IsEnabled()) return;
        // An awake moving body updates all its contacts, those with sleeping bodies included;
        // only a static shape needs its neighbours awake.
        if (own->GetType() != b2_staticBody) {
            own->SetAwake(true);
            return;
        }
        const b2Shape* shape = f.fixture->GetShape();
        // A chain has one child per edge, each with a box of its own. The boxes are only a rough
        // test, so a body that is merely near may be woken too.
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
            // No object has SIZE_MAX components, so the list is remade at its next check. The
            // count alone would miss a swap: 3 components, less one, plus one, is 3 again.
            if (auto* c = dynamic_cast<Collider2D*>(other.get())) c->hooks_.count = SIZE_MAX;
            else if (auto* r = dynamic_cast<Rigidbody2D*>(other.get())) r->hooks_.count = SIZE_MAX;
        }
    if (auto* rb = dynamic_cast<Rigidbody2D*>(comp)) {
        if (rb->system_ == this) RigidbodyGone(rb);
    } else if (auto* c = dynamic_cast<Collider2D*>(comp)) {
        // Takes the ordinary disabling route, so unlike ColliderForgotten this one runs
        // DeliverQueue for a collider that was in the simulation.
        if (c->system_ == this && c->sim_ != Collider2D::Sim::Out) ColliderDisabled(c);
    }
}

}  // namespace eng

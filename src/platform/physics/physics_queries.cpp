// Queries on the physics world (points, circles, rays) and the outlines of its shapes.
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/box2d_bridge.h"

namespace eng {

using namespace physics_detail;

namespace {

// Answers point, circle and ray queries against the Box2D world and turns its fixtures into
// world-space outlines. Each entry point calls Flush first, so colliders still waiting for shapes
// take part. Point and circle queries collect candidates by bounding box, filter them by layer and
// trigger setting, run an exact shape test and finish in SortByCreation. Raycast applies the same
// filter inside its callback. A layer outside 0 to 31 matches no mask, which also keeps the shift
// within 32 bits.
bool InMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u); }

// A collider can own several fixtures and so arrive more than once. The pointer sort only brings
// equal entries together for unique; the second sort makes the order independent of memory
// addresses. {B, A, B} becomes {A, B} when A has the lower id.
void SortByCreation(std::vector<Collider2D*>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    std::sort(v.begin(), v.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->instanceId() < b->instanceId(); });
}

}  // namespace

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
        // The box search can return near misses, so the shape decides. Box2D's TestPoint is false
        // for edges and chains, which therefore never match a point.
        if (f->TestPoint(p)) out.push_back(ColliderOf(f));
    }
    SortByCreation(out);
    return out;
}

std::vector<Collider2D*> PhysicsSystem::OverlapCircleAll(Vector2 center, float radius, uint32_t layerMask) {
    Flush();
    // Written as a negation so that NaN is refused along with negative radii; zero passes and acts
    // as a tiny circle.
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
        // A chain has one child per segment, 3 for 4 vertices. The first overlapping child settles
        // it, and the break keeps the fixture from being added again.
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
    // An infinite length would give NaN on an axis where the direction is 0, so an endless ray is
    // cut to a million units.
    float length = std::isfinite(distance) ? distance : 1e6f;
    // Fixtures arrive in no fixed order, but each accepted hit shortens the ray, so the last one
    // stored is the nearest: after a hit at 0.7, one beyond that can no longer replace it.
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
    // dir has length 1, so a fraction of 0.25 on a ray of 20 units is a distance of 5.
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
                        // Four segments give 0, 90, 180 and 270 degrees; the first point is not
                        // repeated at the end.
                        float t = 2 * b2_pi * static_cast<float>(i) / static_cast<float>(circleSegments);
                        o.points.push_back(o.center + Vector2(std::cos(t), std::sin(t)) * o.radius);
                    }
                    break;
                }
                case b2Shape::e_chain: {
                    auto* c = static_cast<const b2ChainShape*>(shape);
                    // A Box2D chain built as a loop stores its first vertex again at the end, so
                    // it still comes out closed when drawn as an open line.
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
                // Inside the switch, continue goes on to the next fixture, so no empty outline is
                // added.
                default: continue;
            }
            out.push_back(std::move(o));
        }
    }
}

}  // namespace eng

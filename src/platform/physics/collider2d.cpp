/*
 * Holds the settings of the 2D colliders and turns them into local shapes. Setters mostly just
 * store a value and raise a dirty flag, while queries that read fixtures call the physics system's
 * Flush first so that pending changes can be taken in. Each collider type overrides
 * BuildLocalShapes, which adds the offset and yields nothing for unusable settings. Such settings
 * are logged when set but still stored, so the collider stays without a shape until a valid value
 * arrives.
 */
#include "platform/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/geometry.h"
#include "platform/physics/physics_system.h"

namespace eng {

using physics_detail::LocalShape;

PURRO_REGISTER_COMPONENT(BoxCollider2D)
PURRO_REGISTER_COMPONENT(CircleCollider2D)
PURRO_REGISTER_COMPONENT(PolygonCollider2D)
PURRO_REGISTER_COMPONENT(EdgeCollider2D)

// ------------------------------------------------------------------ Collider2D

Collider2D::~Collider2D() {
    // A collider whose state is Out has nothing for the system to forget.
    if (system_ && sim_ != Sim::Out) system_->ColliderForgotten(this);
}

void Collider2D::OnEnable() {
    // Looked up once and then kept, so OnDisable reports to the same system that OnEnable used.
    if (!system_) system_ = PhysicsSystem::Current();
    if (system_) system_->ColliderEnabled(this);
}

void Collider2D::OnDisable() {
    if (system_) system_->ColliderDisabled(this);
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    recreate_ = true;  // a pair switches between trigger and collision: it ends and starts again
}

void Collider2D::SetOffset(Vector2 offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    MarkShapeChanged();
}

void Collider2D::SetDensity(float density) {
    // With 0 as the first argument, std::max returns 0 for NaN as well as for negative values.
    density_ = std::max(0.f, density);
    materialDirty_ = true;
}

void Collider2D::SetFriction(float friction) {
    friction_ = std::max(0.f, friction);
    materialDirty_ = true;
}

void Collider2D::SetBounciness(float bounciness) {
    bounciness_ = std::max(0.f, bounciness);
    materialDirty_ = true;
}

void Collider2D::MarkShapeChanged() { shapeDirty_ = true; }

// Builds the path from the object up to its root for error messages: Frame under Door under Level
// gives 'Level/Door/Frame'.
std::string Collider2D::Where() const {
    std::string p = gameObject()->name();
    for (const GameObject* q = gameObject()->parent(); q; q = q->parent()) p = q->name() + "/" + p;
    return Type().name + " on '" + p + "'";
}

// Tries the simulated body first, then asks the system, and searches the parents only when the
// collider has never met a system.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (body_) return body_->rigidbody;
    if (system_) return system_->FindOwner(this);
    return gameObject()->GetComponentInParent<Rigidbody2D>();
}

// Tests the fixtures only, so a collider that has none contains no point.
bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    if (system_) system_->Flush();
    for (auto& f : fixtures_)
        if (f.fixture->TestPoint({worldPoint.x, worldPoint.y})) return true;
    return false;
}

// Prefers the world positions of the live fixtures and falls back to the local shapes when they
// give no point. A collider that is not simulated therefore still reports an extent.
Bounds2D Collider2D::bounds() const {
    if (system_) system_->Flush();
    bool any = false;
    Bounds2D b;
    auto grow = [&](Vector2 p) {
        // The first point seeds both corners; otherwise the default Bounds2D value would be
        // included in the box.
        if (!any) b.min = b.max = p;
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
        any = true;
    };
    // From the shapes themselves (Box2D's boxes carry a thin skin around polygons).
    for (auto& f : fixtures_) {
        const b2Transform& xf = f.fixture->GetBody()->GetTransform();
        const b2Shape* shape = f.fixture->GetShape();
        auto world = [&](const b2Vec2& v) {
            b2Vec2 w = b2Mul(xf, v);
            return Vector2(w.x, w.y);
        };
        switch (shape->GetType()) {
            case b2Shape::e_polygon: {
                auto* p = static_cast<const b2PolygonShape*>(shape);
                for (int32 i = 0; i < p->m_count; ++i) grow(world(p->m_vertices[i]));
                break;
            }
            case b2Shape::e_circle: {
                auto* c = static_cast<const b2CircleShape*>(shape);
                Vector2 center = world(c->m_p);
                // Two opposite corners are enough: centre (3, 2) with radius 1 spans (2, 1) to (4,
                // 3).
                grow(center - Vector2(c->m_radius, c->m_radius));
                grow(center + Vector2(c->m_radius, c->m_radius));
                break;
            }
            case b2Shape::e_chain: {
                auto* c = static_cast<const b2ChainShape*>(shape);
                for (int32 i = 0; i < c->m_count; ++i) grow(world(c->m_vertices[i]));
                break;
            }
            default: break;
        }
    }
    if (any) return b;
    // Not simulated: from the local shapes and the object's placement.
    std::vector<LocalShape> shapes;
    BuildLocalShapes(shapes);
    Affine2 w = transform()->WorldMatrix();
    for (auto& s : shapes) {
        if (s.kind == LocalShape::Circle) {
            // A circle stays a circle under uneven scale, so the larger axis length wins: a scale
            // of 2 by 3 turns radius 1 into 3.
            float r = s.radius * std::max(std::sqrt(w.a * w.a + w.b * w.b), std::sqrt(w.c * w.c + w.d * w.d));
            Vector2 c = w.Apply(s.center);
            grow(c - Vector2(r, r));
            grow(c + Vector2(r, r));
        } else {
            for (auto& p : s.points) grow(w.Apply(p));
        }
    }
    // With no usable shape at all, the result is an empty box at the object's position rather than
    // at the origin.
    if (!any) {
        Vector2 p = transform()->position().xy();
        return {p, p};
    }
    return b;
}

int Collider2D::shapeCount() const {
    if (system_) system_->Flush();
    return static_cast<int>(
        std::count_if(fixtures_.begin(), fixtures_.end(), [](auto& f) { return !f.mirror; }));
}

bool Collider2D::inSimulation() const {
    if (system_) system_->Flush();
    return sim_ == Sim::In && body_ && body_->body->IsEnabled();
}

// ------------------------------------------------------------------ shapes

void BoxCollider2D::SetSize(Vector2 size) {
    // Written as a negated test so that NaN is caught too. It runs before the equality check, so
    // setting the same bad size again logs again.
    if (!(size.x > 0 && size.y > 0))
        Log::Error(Where() +
                   ": the box size must be greater than 0 on both axes; it has no collider until it is");
    if (size_ == size) return;
    size_ = size;
    MarkShapeChanged();
}

void BoxCollider2D::BuildLocalShapes(std::vector<LocalShape>& out) const {
    if (!(size_.x > 0 && size_.y > 0)) return;
    Vector2 h = size_ * 0.5f, o = offset();
    LocalShape s;
    s.kind = LocalShape::Polygon;
    // The corners run counter-clockwise with y up: size (2, 4) and offset (1, 0) give (0, -2), (2,
    // -2), (2, 2), (0, 2).
    s.points = {
        {o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
    out.push_back(std::move(s));
}

void CircleCollider2D::SetRadius(float radius) {
    if (!(radius > 0))
        Log::Error(Where() + ": the radius must be greater than 0; it has no collider until it is");
    if (radius_ == radius) return;
    radius_ = radius;
    MarkShapeChanged();
}

void CircleCollider2D::BuildLocalShapes(std::vector<LocalShape>& out) const {
    if (!(radius_ > 0)) return;
    LocalShape s;
    s.kind = LocalShape::Circle;
    s.center = offset();
    s.radius = radius_;
    out.push_back(std::move(s));
}

// Tries the decomposition only for its error, which is reported against the YAML node; the pieces
// are thrown away.
void PolygonCollider2D::CheckPoints(const std::vector<Vector2>& pts, const YAML::Node& n, LoadContext& ctx) {
    std::vector<std::vector<Vector2>> pieces;
    std::string error;
    if (!physics_detail::DecomposePolygon(pts, pieces, error)) ctx.Error(n, error);
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    std::vector<std::vector<Vector2>> pieces;
    std::string error;
    if (!physics_detail::DecomposePolygon(points, pieces, error))
        Log::Error(Where() + ": " + error + "; it has no collider until its points are fixed");
    // Stored even when the decomposition failed. BuildLocalShapes runs it again and then adds
    // nothing.
    points_ = std::move(points);
    MarkShapeChanged();
}

void PolygonCollider2D::BuildLocalShapes(std::vector<LocalShape>& out) const {
    std::vector<Vector2> pts;
    pts.reserve(points_.size());
    for (auto& p : points_) pts.push_back(p + offset());
    std::vector<std::vector<Vector2>> pieces;
    std::string error;
    if (!physics_detail::DecomposePolygon(pts, pieces, error)) return;  // reported when the points were set
    // One collider can yield several polygons, one for each piece of the decomposition.
    for (auto& piece : pieces) {
        LocalShape s;
        s.kind = LocalShape::Polygon;
        s.points = std::move(piece);
        out.push_back(std::move(s));
    }
}

namespace {
// Compares every point with the first; at least one must be more than 0.0001 away, which is 1e-8
// squared. Starting at index 1 makes empty and single-point lists return false without reading
// pts[0].
bool TwoDistinct(const std::vector<Vector2>& pts) {
    for (size_t i = 1; i < pts.size(); ++i)
        if ((pts[i] - pts[0]).sqrMagnitude() > 1e-8f) return true;
    return false;
}
}  // namespace

void EdgeCollider2D::CheckPoints(const std::vector<Vector2>& pts, const YAML::Node& n, LoadContext& ctx) {
    if (!TwoDistinct(pts)) ctx.Error(n, "an edge needs at least 2 distinct points");
}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    if (!TwoDistinct(points))
        Log::Error(Where() + ": an edge needs at least 2 distinct points; it has no collider until it has");
    points_ = std::move(points);
    MarkShapeChanged();
}

void EdgeCollider2D::BuildLocalShapes(std::vector<LocalShape>& out) const {
    if (!TwoDistinct(points_)) return;
    LocalShape s;
    s.kind = LocalShape::Chain;
    // The points keep their order and form one chain, not separate segments.
    for (auto& p : points_) s.points.push_back(p + offset());
    out.push_back(std::move(s));
}

}  // namespace eng

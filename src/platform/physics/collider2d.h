#pragma once
// 2D colliders. A collider belongs to the nearest Rigidbody2D on its own object or above it;
// without one it is static. Its shape follows the object's world placement (position, rotation
// and scale, negative scale mirroring it). Fields are in the object's local units.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/field_checks.h"
#include "platform/physics/hook_list.h"
#include "platform/physics/physics_types.h"
#include "platform/content/reflect.h"

class b2Fixture;

namespace eng {

class PhysicsSystem;

namespace physics_detail {
struct BodyRec;

// A shape in the collider object's local space.
struct LocalShape {
    enum Kind : uint8_t { Polygon, Circle, Chain };
    Kind kind = Polygon;
    bool oneWay = false;          // passable from below (see TileMap)
    Vector2 center;               // circle
    float radius = 0;             // circle
    std::vector<Vector2> points;  // polygon (convex, at most 8 corners) or open chain
};

// A collider's Box2D fixture. The fixture's user data points at the collider; its filter
// data (unused by our contact filter otherwise) carries the layer and the flags below, so
// that Box2D's callbacks find them without leaving the fixture.
struct FixtureRec {
    b2Fixture* fixture = nullptr;
    float upX = 0, upY = 1;  // body-local "up" of a one-way shape
    bool oneWay = false;
    bool mirror = false;  // the reversed twin that makes an edge chain two-sided
};
constexpr int16_t kOneWayFlag = 1;
constexpr int16_t kMirrorFlag = 2;
}  // namespace physics_detail

class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    float density() const { return density_; }
    void SetDensity(float density);
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The body this collider moves with; null for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // Whether the world point lies inside one of the collider's shapes (false while the
    // collider is out of the simulation; edges contain no points).
    bool OverlapPoint(Vector2 worldPoint) const;
    // World-space box around the shapes; from the current placement when not simulated.
    Bounds2D bounds() const;
    // Shapes the collider has in the simulation (0 while it is out of it).
    int shapeCount() const;
    bool inSimulation() const;

    void OnEnable() override;
    void OnDisable() override;

    // Geometry in the object's local space, offset applied.
    virtual void BuildLocalShapes(std::vector<physics_detail::LocalShape>& out) const = 0;

protected:
    template <class V>
    void ColliderFields(V& v) {
        v("isTrigger", isTrigger_);
        v("offset", offset_);
        physics_detail::CheckedField(v, "density", density_, physics_detail::NotNegative("density"));
        physics_detail::CheckedField(v, "friction", friction_, physics_detail::NotNegative("friction"));
        physics_detail::CheckedField(v, "bounciness", bounciness_, physics_detail::NotNegative("bounciness"));
    }
    // The geometry changed: the shapes are rebuilt before the next physics step.
    void MarkShapeChanged();
    // Path of the owning object for log lines.
    std::string Where() const;

private:
    friend class PhysicsSystem;
    enum class Sim : uint8_t { Out, Pending, In };
    // Simulation state, kept by the physics system. What contact delivery reads every step
    // comes first, next to the component's own fields.
    physics_detail::BodyRec* body_ = nullptr;
    GameObject* bodyObject_ = nullptr;  // the object of the body's Rigidbody2D, null when static
    physics_detail::HookList hooks_;    // on this collider's object
    int64_t heardStep_ = -1;            // the step `heard_` was worked out for
    uint32_t simGen_ = 0;               // changes whenever the shapes leave the simulation
    uint8_t heard_ = 0;                 // who hears this collider's stays (PhysicsSystem::CollectStays)
    bool multi_ = false;                // more than one fixture: contacts are counted per collider pair
    Sim sim_ = Sim::Out;
    bool shapeDirty_ = false;
    bool recreate_ = false;  // the shapes must be made anew, not edited in place
    bool materialDirty_ = false;
    int layer_ = 0;
    PhysicsSystem* system_ = nullptr;
    std::vector<physics_detail::FixtureRec> fixtures_;
    Affine2 shapeMatrix_;  // object-local to body-local, as the fixtures were built
    size_t listIndex_ = SIZE_MAX;

    bool isTrigger_ = false;
    Vector2 offset_{};
    float density_ = 1;
    float friction_ = 0.4f;
    float bounciness_ = 0;
};

class BoxCollider2D final : public Collider2D {
    PURRO_COMPONENT(BoxCollider2D)
public:
    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        physics_detail::CheckedField(v, "size", size_,
                                     [](const Vector2& s, const YAML::Node& n, LoadContext& ctx) {
                                         if (!(s.x > 0 && s.y > 0))
                                             ctx.Error(n, "the box size must be greater than 0 on both axes");
                                     });
    }
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);
    void BuildLocalShapes(std::vector<physics_detail::LocalShape>& out) const override;

private:
    Vector2 size_{1, 1};
};

class CircleCollider2D final : public Collider2D {
    PURRO_COMPONENT(CircleCollider2D)
public:
    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        physics_detail::CheckedField(v, "radius", radius_, physics_detail::Positive("the radius"));
    }
    float radius() const { return radius_; }
    void SetRadius(float radius);
    void BuildLocalShapes(std::vector<physics_detail::LocalShape>& out) const override;

private:
    float radius_ = 0.5f;
};

// A simple polygon, convex or not; concave outlines are split into convex pieces.
class PolygonCollider2D final : public Collider2D {
    PURRO_COMPONENT(PolygonCollider2D)
public:
    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        physics_detail::CheckedField(v, "points", points_, CheckPoints);
    }
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);
    void BuildLocalShapes(std::vector<physics_detail::LocalShape>& out) const override;

private:
    static void CheckPoints(const std::vector<Vector2>& pts, const YAML::Node& n, LoadContext& ctx);
    std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// An open polyline that collides on both sides.
class EdgeCollider2D final : public Collider2D {
    PURRO_COMPONENT(EdgeCollider2D)
public:
    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        physics_detail::CheckedField(v, "points", points_, CheckPoints);
    }
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);
    void BuildLocalShapes(std::vector<physics_detail::LocalShape>& out) const override;

private:
    static void CheckPoints(const std::vector<Vector2>& pts, const YAML::Node& n, LoadContext& ctx);
    std::vector<Vector2> points_{{-0.5f, 0}, {0.5f, 0}};
};

}  // namespace eng

#pragma once
// Plain records of the 2D physics layer: body kinds, contact records handed to the contact
// hooks, query results and debug outlines. Units are world units; angles are degrees.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/content/reflect.h"

namespace eng {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class CollisionDetectionMode2D { Discrete, Continuous };

// An axis-aligned box in world space.
struct Bounds2D {
    Vector2 min;
    Vector2 max;
    Vector2 center() const { return (min + max) * 0.5f; }
    Vector2 size() const { return max - min; }
    Vector2 extents() const { return (max - min) * 0.5f; }
    bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool Intersects(const Bounds2D& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
};

struct ContactPoint2D {
    Vector2 point;            // world position of the contact
    Vector2 normal;           // unit normal pointing from the other collider towards this one
    float separation = 0;     // negative while the shapes overlap
    float normalImpulse = 0;  // impulses of the last solve (0 in the step a contact starts)
    float tangentImpulse = 0;
};

// What a collision hook receives. Seen from the receiving object: `collider` is the other
// collider and `otherCollider` the receiver's own. Valid only during the hook call.
struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;       // the other collider's body; null for a static collider
    Rigidbody2D* otherRigidbody = nullptr;  // the receiver's body
    GameObject* gameObject = nullptr;       // the other body's object, else the other collider's
    Transform* transform = nullptr;         // that object's transform
    Vector2 relativeVelocity;               // the other body's velocity minus the receiver's
    Vector2 normal;                         // contact normal, from the other collider towards the receiver
    int contactCount = 0;                   // 0 on exit
    ContactPoint2D contacts[2];

    const ContactPoint2D& GetContact(int i) const { return contacts[i]; }
};

// A touching solid contact of a body, as Rigidbody2D::GetContacts lists it.
struct BodyContact2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this body's own
    Vector2 normal;                       // from the other collider towards this body
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    float fraction = 0;  // distance as a fraction of the cast length
    explicit operator bool() const { return collider != nullptr; }
};

// One fixture's outline in world space, for the debug overlay.
struct PhysicsOutline {
    std::vector<Vector2> points;
    bool closed = true;  // polygons and circles; edge chains are open
    bool isCircle = false;
    Vector2 center;    // circles only
    float radius = 0;  // circles only
    bool isTrigger = false;
    bool oneWay = false;
    RigidbodyType2D bodyType = RigidbodyType2D::Static;
    bool awake = false;
    const Collider2D* collider = nullptr;
};

}  // namespace eng

PURRO_ENUM(eng::RigidbodyType2D, Dynamic, Kinematic, Static)
PURRO_ENUM(eng::ForceMode2D, Force, Impulse)
PURRO_ENUM(eng::CollisionDetectionMode2D, Discrete, Continuous)

#pragma once
// Conversions between engine and Box2D values and the look-ups from a fixture back to its
// collider, shared by the physics system's files.
#include <box2d/box2d.h>

#include "platform/core/math.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics_types.h"

namespace eng::physics_detail {

inline b2Vec2 B2(Vector2 v) { return {v.x, v.y}; }

inline Vector2 V2(const b2Vec2& v) { return {v.x, v.y}; }

inline Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

inline int LayerOf(const b2Fixture* f) { return f->GetFilterData().categoryBits; }

inline bool IsOneWay(const b2Fixture* f) { return f->GetFilterData().groupIndex & kOneWayFlag; }

inline bool IsMirror(const b2Fixture* f) { return f->GetFilterData().groupIndex & kMirrorFlag; }

}  // namespace eng::physics_detail

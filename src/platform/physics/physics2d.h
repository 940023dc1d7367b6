#pragma once
// Queries and settings of the running world's 2D physics. Layer masks have bit n set for
// layer n. Queries see triggers unless queriesHitTriggers is switched off; a ray that starts
// inside a collider does not report that collider. Results are ordered by object creation.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/physics/physics_types.h"

namespace eng {

class Physics2D {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    // Every layer but "Ignore Raycast" (layer 2).
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

    static std::vector<Collider2D*> OverlapPointAll(Vector2 point,
                                                    uint32_t layerMask = kDefaultRaycastLayers);
    static Collider2D* OverlapPoint(Vector2 point, uint32_t layerMask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius,
                                                     uint32_t layerMask = kDefaultRaycastLayers);
    static Collider2D* OverlapCircle(Vector2 center, float radius,
                                     uint32_t layerMask = kDefaultRaycastLayers);
    // The closest hit along the ray within distance (unbounded by default).
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                uint32_t layerMask = kDefaultRaycastLayers);

    // Changes the project's layer collision matrix; touching pairs of the two layers part
    // at the next step, with exits.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    static Vector2 gravity();
    static void SetGravity(Vector2 gravity);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // World-space outline of every shape in the simulation, for a debug overlay.
    static std::vector<PhysicsOutline> DebugOutlines(int circleSegments = 16);
};

}  // namespace eng

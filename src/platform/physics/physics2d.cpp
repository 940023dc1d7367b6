/*
 * Forwards static calls to the system that PhysicsSystem::Current() returns, and answers with a
 * default when there is none. No state is kept here: the layer matrix lives in Settings, so it can
 * be read and changed without a running system, while gravity and the trigger switch belong to the
 * system.
 */
#include "platform/physics/physics2d.h"

#include "platform/physics/physics_system.h"
#include "platform/content/settings.h"

namespace eng {

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, uint32_t layerMask) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->OverlapPointAll(point, layerMask) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, uint32_t layerMask) {
    // Runs the full query and takes its first entry, so it costs as much as asking for all.
    auto all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, uint32_t layerMask) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->OverlapCircleAll(center, radius, layerMask) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, uint32_t layerMask) {
    auto all = OverlapCircleAll(center, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // Layers outside 0 to kMaxLayers - 1 are ignored without a message.
    if (layerA < 0 || layerB < 0 || layerA >= Settings::kMaxLayers || layerB >= Settings::kMaxLayers) return;
    // An unchanged rule stops here and spares the refiltering of every collider on the two layers.
    if (Settings::LayersCollide(layerA, layerB) == !ignore) return;
    // The matrix is written before RefilterLayers, so that pairs are judged by the new rule.
    Settings::SetLayersCollide(layerA, layerB, !ignore);
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->RefilterLayers(layerA, layerB);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
    return !Settings::LayersCollide(layerA, layerB);
}

Vector2 Physics2D::gravity() {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->gravity() : Vector2{0, -9.81f};
}

void Physics2D::SetGravity(Vector2 gravity) {
    // Without a current system the value is dropped, not kept for a later one.
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->SetGravity(gravity);
}

bool Physics2D::queriesHitTriggers() {
    PhysicsSystem* s = PhysicsSystem::Current();
    return !s || s->queriesHitTriggers;
}

void Physics2D::SetQueriesHitTriggers(bool hit) {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->queriesHitTriggers = hit;
}

std::vector<PhysicsOutline> Physics2D::DebugOutlines(int circleSegments) {
    std::vector<PhysicsOutline> out;
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Outlines(out, circleSegments);
    return out;
}

}  // namespace eng

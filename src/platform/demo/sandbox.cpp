/*
 * Turns key presses into impulses on a physics body, and lights a trigger area while something is
 * in it. For the box, Update latches key presses and FixedUpdate spends them, while the collision
 * callbacks maintain ground_, which decides whether a jump is allowed. For the trigger area, the
 * enter and exit callbacks count and then call Refresh, which picks the colour from the
 * difference.
 */
#include "platform/demo/sandbox.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/core/raw_input.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/core/time.h"

namespace eng {

PURRO_REGISTER_COMPONENT(SandboxBox)
PURRO_REGISTER_COMPONENT(SandboxTriggerZone)

namespace {
// A contact from below: its normal (towards the box) points mostly up.
bool FromBelow(const Collision2D& c) { return c.normal.y > 0.5f; }
}  // namespace

void SandboxBox::Awake() {
    body_ = GetComponent<Rigidbody2D>();
    if (!body_)
        Log::Warning("SandboxBox on '" + gameObject()->name() + "' needs a Rigidbody2D on the same object");
}

// A frame may contain no physics step or several, so reading key edges in FixedUpdate could miss a
// press or use it twice. Several presses before one step count as one.
void SandboxBox::Update() {
    // Key edges belong to frames; the physics steps pick them up.
    if (RawInput::GetKeyDown(SDL_SCANCODE_UP)) jumpQueued_ = true;
    if (RawInput::GetKeyDown(SDL_SCANCODE_SPACE)) kickQueued_ = true;
}

void SandboxBox::FixedUpdate() {
    if (!body_) return;
    const float mass = body_->mass();
    Vector2 v = body_->velocity();
    int dir = (RawInput::GetKey(SDL_SCANCODE_RIGHT) ? 1 : 0) - (RawInput::GetKey(SDL_SCANCODE_LEFT) ? 1 : 0);
    if (dir != 0) {
        // Up to the top speed in that direction, never past it.
        float along = v.x * static_cast<float>(dir);
        // With acceleration 30 and a step of 0.02 s the gain is 0.6 per step; at speed 4.7 of 5 it
        // is cut to 0.3. A box already faster than the limit gets no push, but isn't slowed
        // either.
        float dv = std::min(m_Acceleration * Time::fixedDeltaTime(), std::max(0.f, m_MaxSpeed - along));
        if (dv > 0) body_->AddForce({mass * dv * static_cast<float>(dir), 0}, ForceMode2D::Impulse);
    }
    if (jumpQueued_) {
        if (grounded()) body_->AddForce({0, mass * m_JumpSpeed}, ForceMode2D::Impulse);
        // Cleared even when the box is in the air, so an early press isn't saved up for the
        // landing.
        jumpQueued_ = false;
    }
    if (kickQueued_) {
        // Uses the velocity read at the start of the step. Below 0.1 the direction is unclear and
        // the kick goes right; a kick speed of 4 adds 2.8 sideways and 4 upwards.
        float side = std::fabs(v.x) > 0.1f ? (v.x > 0 ? 1.f : -1.f) : 1.f;
        body_->AddForce({mass * m_KickSpeed * 0.7f * side, mass * m_KickSpeed}, ForceMode2D::Impulse);
        kickQueued_ = false;
    }
}

void SandboxBox::OnCollisionEnter2D(const Collision2D& c) { OnCollisionStay2D(c); }

// A wall touched from the side may turn into ground as the box climbs onto it, and back.
void SandboxBox::OnCollisionStay2D(const Collision2D& c) {
    // Keeps each collider in the list at most once, so the single erase on exit is enough to
    // forget it.
    bool known = std::find(ground_.begin(), ground_.end(), c.collider) != ground_.end();
    if (FromBelow(c) && !known) ground_.push_back(c.collider);
    else if (!FromBelow(c) && known) std::erase(ground_, c.collider);
}

void SandboxBox::OnCollisionExit2D(const Collision2D& c) { std::erase(ground_, c.collider); }

void SandboxTriggerZone::Awake() {
    // Remembers the colour that Refresh restores when the area empties.
    if (auto* sr = GetComponent<SpriteRenderer>()) idleColor_ = sr->color();
}

void SandboxTriggerZone::OnTriggerEnter2D(Collider2D* other) {
    ++enters;
    Log::Info("Trigger '" + gameObject()->name() + "': '" + other->gameObject()->name() + "' entered");
    Refresh();
}

void SandboxTriggerZone::OnTriggerExit2D(Collider2D* other) {
    ++exits;
    Log::Info("Trigger '" + gameObject()->name() + "': '" + other->gameObject()->name() + "' left");
    Refresh();
}

// Must run after the counters change. With two objects inside, the first exit leaves inside() at 1
// and the colour stays lit.
void SandboxTriggerZone::Refresh() {
    if (auto* sr = GetComponent<SpriteRenderer>()) sr->SetColor(inside() > 0 ? m_LitColor : idleColor_);
}

}  // namespace eng
